// A render target: a bitmap, the raster context that draws into it, and the areas that need drawing. Every
// pixel outside those areas is what a full repaint would give. All rectangles are in sub-pixels.
#pragma once

#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "render/dirty_rect_list.h"
#include "render/raster/raster_context.h"

namespace lirra {

class DibBitmap;
class Display;

class RenderSurface : public Pooled {
 public:
  // How far anti-aliasing and the thinnest lines may reach beyond an object's bounds.
  static constexpr int kMarginPixels = 2;

  explicit RenderSurface(Display& owner);
  virtual ~RenderSurface() = default;

  // The surface does not own its bitmap; take it away with null before destroying it.
  void SetBitmap(DibBitmap* bitmap);
  DibBitmap* Bitmap() const { return bitmap_; }
  // Follows a change of the anti-aliasing factor.
  void UpdateBounds();

  // `grow` adds the margin.
  void InvalidateRect(const Rect& area, bool grow);
  void ClearDirtyRects();

  Display& display;
  RasterContext raster;
  Rect bounds;
  DirtyRectList dirtyRects;
  Rect dirtyUnion = Rect::Empty();
  bool enabled = true;
  bool changed = true;
  bool frozen = false;  // It ignores invalidations, as a disabled one does.

 private:
  DibBitmap* bitmap_ = nullptr;
};

}  // namespace lirra
