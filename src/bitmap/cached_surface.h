// The offscreen bitmap through which an object with caching, filters, an opaque background or a scroll
// rectangle is drawn.
#pragma once

#include "bitmap/filters/filter_list.h"
#include "foundation/geometry/matrix.h"
#include "render/render_surface.h"

namespace lirra {

struct CacheSettings {
  bool cacheAsBitmap = false;
  bool opaqueBackground = false;
  bool scrolls = false;
  bool filters = false;

  bool operator==(const CacheSettings&) const = default;
};

class CachedSurface : public RenderSurface {
 public:
  using RenderSurface::RenderSurface;

  CacheSettings requested;
  FilterList filters;
  bool filtersChanged = false;
  Matrix scrollOffset;
  Rect areaInParent = Rect::Empty();
};

}  // namespace lirra
