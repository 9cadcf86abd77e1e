// The state that the render walk would bring to an object, worked out for that object alone. Caches count as
// they were at their last layout, since that is where their pixels are.

#include "bitmap/cached_surface.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/display_object.h"
#include "render/render_state.h"

namespace lirra {
namespace {

const CachedSurface* LaidOutCacheOf(const DisplayObject& object) {
  return object.HadBitmapCache() ? object.Ext().cachedSurface.get() : nullptr;
}

// Everything below `object` starts from the result. False when the point misses a cache.
bool AccumulateState(const DisplayObject* object, const Display& display, RenderState& state, Point* point) {
  if (!object || object == display.root) {
    state.matrix = Matrix::Concat(state.matrix, display.rootState.matrix);
    return true;
  }
  if (!AccumulateState(object->Parent(), display, state, point)) return false;
  state.matrix = Matrix::Concat(object->matrix, state.matrix);
  state.colorTransform.Concat(object->Ext().colorTransform);
  const CachedSurface* cache = LaidOutCacheOf(*object);
  if (!cache) return true;
  if (point && !cache->areaInParent.ContainsPoint(*point)) return false;
  state.matrix = cache->ContentMatrix(state.matrix);
  if (point) *point = *point - cache->origin;
  return true;
}

RenderState IdentityStateOf(const DisplayObject& object) {
  return {Matrix::Identity(object.GetPlayer().MatrixVersion()), {}, {}};
}

}  // namespace

void RenderState::ConcatTransforms(DisplayObject& child) {
  matrix = Matrix::Concat(child.matrix, matrix);
  if (!child.Ext().colorTransform.IsIdentity()) colorTransform.Concat(child.Ext().colorTransform);
}

RenderState DisplayObject::ParentRenderState() const {
  RenderState state = IdentityStateOf(*this);
  AccumulateState(Parent(), display_, state, nullptr);
  return state;
}

std::optional<RenderState> DisplayObject::ParentRenderState(Point& point) const {
  RenderState state = IdentityStateOf(*this);
  return AccumulateState(Parent(), display_, state, &point) ? std::optional(state) : std::nullopt;
}

RenderState DisplayObject::ParentToDeviceState(bool skipCaches) const {
  RenderState state = IdentityStateOf(*this);
  Point offset;
  for (const DisplayObject* link = Parent(); link && link != display_.root; link = link->Parent()) {
    const CachedSurface* cache = skipCaches ? nullptr : LaidOutCacheOf(*link);
    if (cache && !cache->enabled) state.matrix = Matrix::Concat(state.matrix, cache->scrollOffset);
    if (cache) offset = offset + cache->offset;
    state.matrix = Matrix::Concat(state.matrix, link->matrix);
  }
  state.matrix = Matrix::Concat(state.matrix, display_.rootState.matrix);
  state.matrix.tx += offset.x;
  state.matrix.ty += offset.y;
  return state;
}

Point DisplayObject::SumCacheOffsets() const {
  Point sum;
  for (const DisplayObject* link = Parent(); link; link = link->Parent()) {
    const CachedSurface* cache = LaidOutCacheOf(*link);
    if (cache && cache->enabled) sum = sum + cache->origin;
  }
  return sum;
}

Point DisplayObject::SubtractCacheOffsets(Point pixel) const {
  const int factor = TargetRasterContext().Factor();
  for (const DisplayObject* link = this; link; link = link->Parent()) {
    const CachedSurface* cache = LaidOutCacheOf(*link);
    if (cache && cache->enabled) pixel = pixel - Point{cache->origin.x / factor, cache->origin.y / factor};
  }
  return pixel;
}

Matrix DisplayObject::DeviceMatrix() const {
  Matrix result = Matrix::Concat(matrix, ParentRenderState().matrix);
  const int factor = TargetRasterContext().Factor();
  const double scale = 1.0 * kTwipsPerPixel / factor;
  result.Set(result.GetA() * scale, result.GetB() * scale, result.GetC() * scale, result.GetD() * scale,
             result.tx * kTwipsPerPixel / factor, result.ty * kTwipsPerPixel / factor);
  return result;
}

ColorTransform DisplayObject::FullColorTransform() const {
  ColorTransform transform = ParentRenderState().colorTransform;
  transform.Concat(Ext().colorTransform);
  return transform;
}

}  // namespace lirra
