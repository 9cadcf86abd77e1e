// One call of MovieClipLoader.loadClip. It travels with the load, from the request through the stream to the
// loaded movie, so that each can tell the loader's listeners how far it has come.
#pragma once

#include <string>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"

namespace lirra {

class ClipLoadRequest : public Pooled {
 public:
  RootedObject<> listener;  // The MovieClipLoader object.
  std::string target;
  int level = -1;  // When the target is a level.
  bool started = false;
};

}  // namespace lirra
