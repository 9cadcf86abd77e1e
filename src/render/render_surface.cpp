#include "render/render_surface.h"

#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/player.h"

namespace lirra {

RenderSurface::RenderSurface(Display& owner) : display(owner) {
  Player& player = owner.player;
  raster.SetPlayerServices([&player] { return player.CurrentContentVersion(); }, player.gradientRamps.get());
  UpdateBounds();
}

void RenderSurface::SetBitmap(DibBitmap* bitmap) {
  raster.Detach();
  bitmap_ = bitmap;
  UpdateBounds();
}

void RenderSurface::UpdateBounds() {
  // Changes made before there is a bitmap must still lead to the repaint that creates it.
  constexpr Rect kBoundsWithoutBitmap{0, 2000, 0, 2000};
  bounds = raster.ScaleRectUp(bitmap_ ? bitmap_->Bounds() : kBoundsWithoutBitmap);
}

void RenderSurface::InvalidateRect(const Rect& area, bool grow) {
  if (!enabled || frozen) return;
  Rect dirty = area;
  if (grow) dirty.Outset(kMarginPixels * raster.Factor());
  dirty = Rect::Intersect(dirty, bounds);
  if (dirty.IsEmpty()) return;
  dirtyUnion = Rect::Union(dirtyUnion, dirty);
  dirtyRects.Add(dirty);
}

void RenderSurface::ClearDirtyRects() {
  dirtyRects.Clear();
  dirtyUnion.SetEmpty();
}

}  // namespace lirra
