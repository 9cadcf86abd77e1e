#include "builtins/clips/clip_appearance.h"

#include "bitmap/cached_surface.h"
#include "builtins/geometry/geometry_objects.h"
#include "builtins/geometry/transform_class.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/native_call.h"

namespace lirra::ClipAppearance {
namespace {

void SetMaskLink(DisplayObject& object, DisplayObject* partner, bool isMask) {
  if (object.HasBitmapCache()) object.Ext().cachedSurface->rebuildRequested = true;
  object.SetMask(partner);
  object.flags.isMask = isMask;
  if (partner) object.SetClipDepth(0);
  object.Invalidate();
}

void EndMaskRelation(DisplayObject& object) {
  if (DisplayObject* partner = object.Ext().maskLink) SetMaskLink(*partner, nullptr, false);
  SetMaskLink(object, nullptr, false);
}

// To be filled in at once.
CacheSettings& ChangeCacheSettings(DisplayObject& clip) {
  CachedSurface& cache = clip.EnsureCachedSurface();
  cache.changed = true;
  clip.Invalidate();
  return cache.requested;
}

}  // namespace

bool SetMask(NativeCall& call, DisplayObject& clip) {
  if (!call.Has(0)) return false;
  if (call.Arg(0).IsNullOrUndefined()) {
    EndMaskRelation(clip);
    return true;
  }
  const Timeline* target = call.player.FindTargetChecked(call.clip, call.Text(0));
  DisplayObject* mask = target ? target->displayObject.Get() : nullptr;
  if (!mask || mask == &clip || clip.IsRemoved()) return false;

  EndMaskRelation(*mask);
  EndMaskRelation(clip);
  SetMaskLink(*mask, &clip, true);
  SetMaskLink(clip, mask, false);
  return true;
}

void GetOpaqueBackground(NativeCall& call, DisplayObject& clip) {
  const CacheSettings& settings = clip.EnsureCachedSurface().requested;
  if (settings.opaqueBackground) call.Return(settings.backgroundColor);
}

void SetOpaqueBackground(NativeCall& call, DisplayObject& clip) {
  CacheSettings& settings = ChangeCacheSettings(clip);
  settings.opaqueBackground = call.Arg(0).IsNumber();
  if (settings.opaqueBackground) settings.backgroundColor = call.Int(0) & 0xFFFFFF;
}

void GetScrollRect(NativeCall& call, DisplayObject& clip) {
  const CacheSettings& settings = clip.EnsureCachedSurface().requested;
  if (settings.scrolls) call.Return(GeometryObjects::NewRectangleFromTwips(call, settings.scrollRect));
}

void SetScrollRect(NativeCall& call, DisplayObject& clip) {
  const bool scrolls = call.Arg(0).IsObject();
  Rect pixels;
  const bool isRectangle = scrolls && call.player.ValueToRect(call.Arg(0), pixels);
  if (clip.IsRemoved()) return;

  CacheSettings& settings = ChangeCacheSettings(clip);
  settings.scrolls = scrolls;
  constexpr int k = kTwipsPerPixel;
  if (isRectangle) settings.scrollRect = {pixels.xmin * k, pixels.xmax * k, pixels.ymin * k, pixels.ymax * k};
}

void SetTransform(NativeCall& call, DisplayObject& clip) {
  const auto* transform = call.PeerOf<TransformPeer>(0);
  const DisplayObject* model = transform ? transform->Clip() : nullptr;
  if (!model) return;
  clip.matrix = model->matrix;
  clip.UpdateScaleCache();
  clip.SetColorTransform(model->Ext().colorTransform);
  clip.Invalidate();
}

}  // namespace lirra::ClipAppearance
