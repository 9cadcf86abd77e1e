// The offscreen bitmap through which an object with caching, filters, an opaque background or a scroll
// rectangle is drawn.
#pragma once

#include "bitmap/filters/filter_list.h"
#include "foundation/geometry/matrix.h"
#include "render/render_surface.h"

namespace lirra {

class DisplayObject;
class Scale9;
struct DrawTarget;
struct RenderState;

struct CacheSettings {
  bool cacheAsBitmap = false;
  bool opaqueBackground = false;
  bool scrolls = false;
  bool filters = false;
  uint32_t backgroundColor = 0xFFFFFF;
  Rect scrollRect;  // In twips.

  bool operator==(const CacheSettings&) const = default;
};

class CachedSurface : public RenderSurface {
 public:
  using RenderSurface::RenderSurface;

  // Sizes and places the cache, and moves the state into it. True when all of it must be redrawn.
  bool UpdateLayout(DisplayObject& object, RenderState& state);
  // Passes its dirty rectangles on to the surface that it is drawn into.
  void RenderDirty(RenderSurface& parent);
  // Moves the state and the point into the cache. False when the point lies outside.
  bool HitTestPoint(RenderState& state, Point& point) const;
  void Reset();
  // False when the object has to be drawn directly, with the target and the state as they are left.
  bool Draw(DisplayObject& object, DrawTarget& target, RenderState& state, const Scale9* grid);
  // Adds the edges of its scroll rectangle's clip to a pass again.
  void ApplyToContext(RasterContext& context);

  CacheSettings requested;
  CacheSettings applied;  // At the last layout.
  bool rebuildRequested = false;
  Point origin;                     // Of its first pixel, in the sub-pixels of the parent surface.
  Rect outputArea = Rect::Empty();  // areaInParent with the filters' margins.
  FilterList filters;
  bool filtersChanged = false;
  Matrix offsetMatrix;  // Moves the object into the cache; while there is none, it is the next.
  Matrix scrollOffset;
  Rect areaInParent = Rect::Empty();
};

}  // namespace lirra
