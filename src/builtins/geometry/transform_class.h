// A script's Transform: a view of one clip's matrix and colors, which holds no numbers of its own.
#pragma once

#include "foundation/gc/gc_ptr.h"
#include "script/objects/clip_ref.h"
#include "script/objects/native_peer.h"

namespace lirra {

class DisplayObject;

class TransformPeer final : public NativePeer {
 public:
  explicit TransformPeer(ClipRef* clip) : NativePeer(NativeKind::Transform), clip_(clip) {}

  // Null once the clip is gone, and for code that may not touch it.
  DisplayObject* Clip() const;

 private:
  GcPtr<ClipRef> clip_;
};

}  // namespace lirra
