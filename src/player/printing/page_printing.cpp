#include "player/printing/page_printing.h"

#include <algorithm>
#include <utility>

#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "player/printing/print_doc.h"
#include "player/printing/vector_printer.h"

namespace lirra {
namespace {

class StageAsPage {
 public:
  StageAsPage(DisplayObject& clip, const PageLayout& layout)
      : display_(clip.GetDisplay()),
        player_(display_.player),
        clip_(clip),
        focusBounds_(std::exchange(display_.focusBounds, Rect::Empty())),
        showedRedrawRegions_(std::exchange(player_.view.showRedrawRegions, false)),
        wasVisible_(clip.flags.visible) {
    clip.flags.visible = true;
    player_.printing = true;
    display_.printedClip = &clip;
    display_.printTargetPath = layout.targetPath;
    display_.vectorOutput = !layout.asBitmap;
    player_.DropBackBuffer();
  }

  ~StageAsPage() {
    player_.DropBackBuffer();
    display_.vectorOutput = false;
    display_.printTargetPath.reset();
    display_.printedClip = nullptr;
    player_.printing = false;
    clip_.flags.visible = wasVisible_;
    player_.view.showRedrawRegions = showedRedrawRegions_;
    display_.focusBounds = focusBounds_;
    player_.UpdateViewTransform(ViewRefresh::Nothing);
    Rebuild();
    display_.screenRects.Clear();
    player_.InvalidateWindow(player_.GetClientRect());
  }

  void Fit(const Rect& area, Point size, QualityLevel quality) {
    display_.ComputeViewMatrix(clip_, area, {0, size.x, 0, size.y}, quality);
    Rebuild();
  }

 private:
  // Paper and screen cannot use each other's edges, even at the same scale.
  void Rebuild() {
    display_.root->FreeRenderNodesTree();
    display_.RefreshSurface();
    display_.RebuildIfNeeded();
  }

  Display& display_;
  Player& player_;
  DisplayObject& clip_;
  const Rect focusBounds_;
  const bool showedRedrawRegions_;
  const bool wasVisible_;
};

void PrintAsBitmap(PrintDoc& document, DisplayObject& clip, const PageLayout& layout) {
  const Point size = PageBitmapSize(layout.size);
  const auto bitmap = DibBitmap::Create(size.x, size.y, PixelFormat::Rgb32);
  if (!bitmap) return;
  Display& display = clip.GetDisplay();
  StageAsPage stage(clip, layout);
  display.SetSurfaceBitmap(bitmap.get());
  stage.Fit(layout.area, size, display.player.view.quality);
  display.DrawDirtyRegions();
  document.StretchBitmap(*bitmap, {0, layout.size.x, 0, layout.size.y});
}

void PrintVector(PrintDoc& document, DisplayObject& clip, const PageLayout& layout) {
  Display& display = clip.GetDisplay();
  StageAsPage stage(clip, layout);
  // A dot is fine enough without sub-pixels.
  stage.Fit(layout.area, layout.size, QualityLevel::Low);
  const Rect page = Rect::Intersect({0, layout.size.x, 0, layout.size.y}, document.Metrics().Bounds());
  Rgba8 background = StraightColorOf(display.backgroundColor);
  std::swap(background.red, background.blue);
  document.FillRect(page, background);
  const PrintDoc::ClipScope scope(document);
  document.IntersectClip(page);
  VectorPrinter(display, document, page).PrintObject(*display.root, display.rootState, nullptr);
}

}  // namespace

Point PageBitmapSize(Point dots) {
  constexpr int64_t kMaxBytes = 0x7FFFFF;
  constexpr int kBytesPerPixel = 3;
  constexpr int kMaxSide = 2880;
  while (std::max(dots.x, dots.y) > kMaxSide || int64_t{dots.x} * dots.y * kBytesPerPixel > kMaxBytes)
    dots = {dots.x / 2, dots.y / 2};
  return dots;
}

bool PrintPage(PrintDoc& document, Timeline& clip, const PageLayout& layout) {
  if (!document.StartPage()) return false;
  DisplayObject* object = clip.displayObject;
  if (object && !object->IsRemoved() && !layout.area.IsEmpty() && layout.size.x > 0 && layout.size.y > 0) {
    (layout.asBitmap ? PrintAsBitmap : PrintVector)(document, *object, layout);
  }
  return document.EndPage();
}

}  // namespace lirra
