// A render target: a bitmap, the raster context that draws into it, and the areas that need drawing.
#pragma once

#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "render/raster/raster_context.h"

namespace lirra {

class Display;

class RenderSurface : public Pooled {
 public:
  explicit RenderSurface(Display& owner);
  virtual ~RenderSurface() = default;

  // In sub-pixels; `grow` adds a margin for anti-aliasing.
  void InvalidateRect(const Rect& area, bool grow);

  Display& display;
  RasterContext raster;
  bool enabled = true;
  bool changed = true;
};

}  // namespace lirra
