// Bitmaps as scripts hold them.
#pragma once

#include <memory>
#include <utility>

#include "foundation/values/script_value.h"
#include "script/objects/native_peer.h"

namespace lirra {

class BitmapData;
struct NativeCall;

class BitmapDataPeer final : public NativePeer {
 public:
  explicit BitmapDataPeer(std::shared_ptr<BitmapData> bitmap)
      : NativePeer(NativeKind::BitmapData), bitmap(std::move(bitmap)) {}

  std::shared_ptr<BitmapData> bitmap;
};

namespace Native {

// That of a clip, or of the clip that a path leads to; else null.
DisplayObject* ValueToDisplayObject(const NativeCall& call, ScriptValue value);
// That of a BitmapData object or of a clip that shows an attached bitmap; else null.
std::shared_ptr<BitmapData> ValueToBitmapSurface(const NativeCall& call, ScriptValue value);

}  // namespace Native
}  // namespace lirra
