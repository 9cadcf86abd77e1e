#include "builtins/geometry/transform_class.h"

#include "builtins/geometry/color_transform_class.h"
#include "builtins/geometry/geometry_objects.h"
#include "builtins/native_dispatch.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class TransformMethod {
  Construct,
  GetMatrix = 101,
  SetMatrix,
  GetConcatenatedMatrix,
  GetColorTransform = 105,
  SetColorTransform,
  GetConcatenatedColorTransform,
  GetPixelBounds = 109,
};

void ConstructTransform(NativeCall& call) {
  if (!call.constructing || call.Count() != 1 || !call.Arg(0).IsClipRef()) {
    call.thisValue = ScriptValue::Undefined();
  } else if (call.Clip(0)) {
    call.NewThisPeer<TransformPeer>(call.Arg(0).AsClipRef());
  }
}

void SetClipMatrix(NativeCall& call, DisplayObject& clip) {
  Matrix matrix = clip.matrix;
  if (!call.player.ValueToMatrix(call.Arg(0), matrix) || clip.IsRemoved()) return;
  clip.matrix = matrix;
  clip.UpdateScaleCache();
  clip.flags.scriptOwnsTransform = true;
  clip.Invalidate();
}

void SetClipColors(NativeCall& call, DisplayObject& clip) {
  const auto* colors = call.PeerOf<ColorTransformPeer>(0);
  if (!colors) return;
  clip.SetColorTransform(colors->ToColorTransform());
  clip.flags.scriptOwnsTransform = true;
  clip.Invalidate();
}

}  // namespace

DisplayObject* TransformPeer::Clip() const {
  const ScriptObject* object = clip_->ResolveChecked();
  return object ? object->GetDisplayObject() : nullptr;
}

void NativeTransform(NativeCall& call) {
  using namespace GeometryObjects;
  const auto method = call.Method<TransformMethod>();
  if (method == TransformMethod::Construct) return ConstructTransform(call);
  const auto* peer = call.ThisPeer<TransformPeer>();
  DisplayObject* clip = peer ? peer->Clip() : nullptr;
  if (!clip) return;

  switch (method) {
    case TransformMethod::GetMatrix: return call.Return(NewMatrix(call, clip->matrix));
    case TransformMethod::SetMatrix: return SetClipMatrix(call, *clip);
    case TransformMethod::GetConcatenatedMatrix: return call.Return(NewMatrix(call, clip->DeviceMatrix()));
    case TransformMethod::GetColorTransform:
      return call.Return(NewColorTransform(call, clip->Ext().colorTransform));
    case TransformMethod::SetColorTransform: return SetClipColors(call, *clip);
    case TransformMethod::GetConcatenatedColorTransform:
      return call.Return(NewColorTransform(call, clip->FullColorTransform()));
    case TransformMethod::GetPixelBounds: {
      const Rect bounds = clip->ContentBounds();
      return call.Return(NewRectangle(call, bounds.xmin, bounds.ymin, bounds.Width(), bounds.Height()));
    }
    default: return;
  }
}

}  // namespace lirra
