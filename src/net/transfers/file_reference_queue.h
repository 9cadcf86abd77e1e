// The uploads and downloads that a player's movies have started.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class FileReferenceQueue : public Pooled {
 public:
  void Service();
};

}  // namespace lirra
