// Draws the dirty parts of the stage into the back buffer, one pass of the rasterizer for each rectangle.

#include <algorithm>
#include <optional>
#include <utility>

#include "bitmap/cached_surface.h"
#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/player.h"
#include "render/render_nodes.h"
#include "text/bitmap_dc_scope.h"

namespace lirra {
namespace {

RasterFill& NewOverlayFill(RasterContext& context, Rgba8 color) {
  RasterFill& fill = context.NewPassFill();
  fill.SetColor(color);
  return fill;
}

Rgba8 OpaqueColorOf(uint32_t abgr) {
  return {static_cast<uint8_t>(abgr), static_cast<uint8_t>(abgr >> 8), static_cast<uint8_t>(abgr >> 16), 255};
}

// Its edges may lie beyond those of any shape, so that a very large window is still cleared.
void AddBackground(RasterContext& context, Rgba8 color) {
  RasterFill& fill = NewOverlayFill(context, color);
  const Rect& clip = context.SubPixelClip();
  const auto narrow = [](int32_t value) { return static_cast<int16_t>(std::min<int32_t>(value, INT16_MAX)); };
  const auto sideAt = [&, top = narrow(clip.ymin), bottom = narrow(clip.ymax)](int16_t x) {
    return RasterEdge{&fill, nullptr, x, top, x, top, x, bottom, 0, true, EdgeRule::EvenOdd, 1};
  };
  const RasterEdge sides[] = {sideAt(narrow(clip.xmin)), sideAt(narrow(clip.xmax))};
  context.AddEdges(sides, fill);
}

// Four strips along the inside of the rectangle.
void AddFrame(const Display& display, RasterContext& context, const Rect& outer, int pixels, Rgba8 color) {
  const int width = pixels * context.Factor();
  RasterFill& fill = NewOverlayFill(context, color);
  RenderNodes frame(display, context);
  for (const Rect& strip : {Rect{outer.xmin, outer.xmin + width, outer.ymin, outer.ymax},
                            Rect{outer.xmax - width, outer.xmax, outer.ymin, outer.ymax},
                            Rect{outer.xmin, outer.xmax, outer.ymin, outer.ymin + width},
                            Rect{outer.xmin, outer.xmax, outer.ymax - width, outer.ymax}}) {
    frame.AddRectEdges(strip, {}, fill);
  }
  context.AddEdges(frame.edges, fill);
}

}  // namespace

void Display::SetBackground(Rgba8 color, int priority) {
  if (priority <= backgroundPriority) return;
  const uint32_t abgr = Rgba8{color.blue, color.green, color.red, color.alpha}.ToPixel();
  if (std::exchange(backgroundColor, abgr) != abgr) InvalidateAll();
  backgroundPriority = priority;
}

void Display::ResetBackground() {
  constexpr int kMoviePriority = 1;
  if (backgroundPriority > kMoviePriority) return;
  backgroundColor = kDefaultBackground;
  backgroundPriority = 0;
  InvalidateAll();
}

void Display::SetSurfaceBitmap(DibBitmap* bitmap) {
  surface->SetBitmap(bitmap);
  InvalidateAll();
}

void Display::RefreshSurface() {
  surface->UpdateBounds();
  InvalidateAll();
  root->Invalidate();
}

void Display::InvalidateAll() { InvalidateRect(Rect::Huge()); }

void Display::InvalidateRect(const Rect& area) { surface->InvalidateRect(area, true); }

void Display::InvalidateFocusBounds(DisplayObject* object) {
  if (focusBounds.IsEmpty()) return;
  if (DisplayObject* framed = object ? object : trackedButton.object)
    framed->InvalidateCachedAncestors(focusBounds);
  InvalidateRect(focusBounds);
}

void Display::RebuildIfNeeded() {
  // A mask that has moved can mark an object that the walk has passed already.
  constexpr int kMaxWalks = 2;
  for (int walk = 0; walk < kMaxWalks && std::exchange(rebuildNeeded, false); ++walk)
    root->CollectDirtyRects(rootState);
}

DirtyRectList Display::CollectScreenRects() {
  RebuildIfNeeded();
  for (const Rect& area : surface->dirtyRects) screenRects.Append(raster->ScaleRectDown(area));
  screenRects.Normalize();
  return screenRects;
}

void Display::DrawDirtyRegions() {
  RebuildIfNeeded();
  DirtyRectList areas = surface->dirtyRects;
  surface->ClearDirtyRects();
  if (!surface->Bitmap()) return;
  areas.Normalize();
  for (const Rect& area : areas) {
    const Rect pixels = raster->ScaleRectDown(area);
    screenRects.Append(pixels);
    if (pixels.Width() > 0 && pixels.Height() > 0) RenderRect(pixels);
  }
}

void Display::RenderRect(const Rect& pixels) {
  DibBitmap& bitmap = *surface->Bitmap();
  raster->Attach(bitmap, &pixels);
  raster->targetValid = backgroundColor == kNoBackground;
  if (!raster->targetValid) AddBackground(*raster, OpaqueColorOf(backgroundColor));

  std::optional<BitmapDcScope> deviceText;
  if (UsesDeviceFonts()) deviceText.emplace(bitmap, &pixels);
  root->Render({*raster, nullptr, deviceText ? &*deviceText : nullptr}, rootState);

  DrawFocusRect(*surface);
  if (player.view.showRedrawRegions) AddFrame(*this, *raster, raster->SubPixelClip(), 1, redrawOutlineColor);
  raster->Paint();
}

void Display::DrawFocusRect(RenderSurface& target) {
  constexpr int kFramePixels = 3;
  constexpr Rgba8 kFrameColor{255, 255, 0, 255};
  const DisplayObject* framed = trackedButton.object;
  if (!framed || framed->surface != &target || focusBounds.IsEmpty()) return;
  const Point cacheOrigin = framed->SumCacheOffsets();
  Rect frame = focusBounds;
  frame.Offset(-cacheOrigin.x, -cacheOrigin.y);
  AddFrame(*this, &target == surface.get() ? *raster : target.raster, frame, kFramePixels, kFrameColor);
}

}  // namespace lirra
