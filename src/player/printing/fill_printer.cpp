#include "player/printing/fill_printer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/pixels/dib_bitmap.h"
#include "player/display/display.h"
#include "player/player.h"
#include "player/printing/print_doc.h"
#include "player/printing/print_path_builder.h"
#include "render/raster/edge_builder.h"
#include "render/raster/fill_records.h"

namespace lirra {
namespace {

constexpr int kUsualReduction = 2;
constexpr int kLastResortReduction = 6;

// A gradient that fades one color out is printed as that color through a mask, so that it hides nothing else.
std::optional<Rgba8> MaskColorOf(RasterFill& fill) {
  if (fill.Kind() != FillKind::Gradient || fill.Gradient().stops.count != 2) return std::nullopt;
  const auto& colors = fill.Gradient().stops.colors;
  const auto [faded, solid] =
      std::minmax(colors[0], colors[1], [](Rgba8 a, Rgba8 b) { return a.alpha < b.alpha; });
  return faded.alpha == 0 && solid.alpha == 255 ? std::optional(solid) : std::nullopt;
}

// A bitmap keeps all its detail, as far as the printer can show it.
int ReductionFor(RasterFill& fill, const Rect& area) {
  if (fill.Kind() != FillKind::Bitmap) return kUsualReduction;
  const int64_t sourcePixels = int64_t{fill.Bitmap().source.Width()} * fill.Bitmap().source.Height();
  int reduction = kUsualReduction;
  while (reduction > 0 && int64_t{area.Width() >> reduction} * (area.Height() >> reduction) < sourcePixels)
    --reduction;
  return reduction;
}

// Makes a fill's inverse matrix start from the pixels of a reduced picture. `unit` is that of its
// translation.
void StartFromReduced(Matrix& inverse, Point origin, int reduction, int32_t unit) {
  const int32_t step = 1 << reduction;
  const auto wrapped = [unit](double offset) { return static_cast<int32_t>(std::llround(offset * unit)); };
  const Matrix m = inverse.AsFixed();
  inverse = Matrix::FromFixed(m.a.fixed * step, m.b.fixed * step, m.c.fixed * step, m.d.fixed * step,
                              m.tx + wrapped(m.GetA() * origin.x + m.GetC() * origin.y),
                              m.ty + wrapped(m.GetB() * origin.x + m.GetD() * origin.y));
}

}  // namespace

Rgba8 StraightColorOf(Pixel pixel) {
  const int alpha = AlphaOf(pixel);
  const auto straight = [alpha](int channel) {
    return static_cast<uint8_t>(alpha ? std::min(channel * 255 / alpha, 255) : 0);
  };
  return {straight(RedOf(pixel)), straight(GreenOf(pixel)), straight(BlueOf(pixel)), 255};
}

FillPrinter::FillPrinter(const Display& display, PrintDoc& document, const Rect& page)
    : document_(document), page_(page) {
  Player& player = display.player;
  context_.SetPlayerServices([&player] { return player.CurrentContentVersion(); },
                             player.gradientRamps.get());
  context_.smoothBitmaps = !display.bitmapSwitches.noSmoothing;
  context_.bestQuality = display.bitmapSwitches.best;
}

void FillPrinter::Print(const StyledPath& styled) {
  const RasterFill& fill = *styled.fill;
  const bool hasPicture = fill.Kind() == FillKind::Gradient || fill.Kind() == FillKind::Bitmap;
  // Invisible shapes, such as areas that only take the mouse, would come out black.
  if (!hasPicture && (fill.Kind() != FillKind::Solid || AlphaOf(fill.color) == 0)) return;
  if (hasPicture) return PrintRasterized(styled);
  if (styled.strokeWidth != 0)
    return document_.StrokePath(styled.path, styled.strokeWidth, StraightColorOf(fill.color));
  document_.FillPath(styled.path, StraightColorOf(fill.color));
}

void FillPrinter::PrintRasterized(const StyledPath& styled) {
  Rect bounds = styled.path.Bounds();
  bounds.Outset(styled.strokeWidth);
  bounds = Rect::Intersect(bounds, page_);
  if (bounds.Width() == 0 || bounds.Height() == 0) return;
  const std::optional<Rgba8> maskColor = MaskColorOf(*styled.fill);
  for (int reduction = ReductionFor(*styled.fill, bounds); reduction <= kLastResortReduction;
       reduction = std::max(reduction, kUsualReduction) + 1) {
    const auto reduced = [reduction](int32_t dots) { return ((dots - 1) >> reduction) + 1; };
    const auto bitmap = DibBitmap::Create(reduced(bounds.Width()), reduced(bounds.Height()),
                                          maskColor ? PixelFormat::Argb32 : PixelFormat::Rgb32);
    if (!bitmap) continue;
    Rasterize(*styled.fill, {bounds.xmin, bounds.ymin}, reduction, *bitmap);
    const Rect area{bounds.xmin, bounds.xmin + (bitmap->Width() << reduction), bounds.ymin,
                    bounds.ymin + (bitmap->Height() << reduction)};
    const PrintDoc::ClipScope clip(document_);
    document_.ClipToPath(styled.path, styled.strokeWidth);
    return maskColor ? document_.StretchMask(*bitmap, area, *maskColor)
                     : document_.StretchBitmap(*bitmap, area);
  }
}

void FillPrinter::Rasterize(const RasterFill& fill, Point origin, int reduction, DibBitmap& bitmap) {
  constexpr int32_t kGradientUnit = 256;
  // What is translucent shows the paper.
  if (bitmap.Format() != PixelFormat::Argb32) std::fill_n(bitmap.Pixels(), bitmap.ByteSize(), 0xFF);
  context_.Attach(bitmap);
  context_.targetValid = true;
  RasterFill& copy = context_.NewPassFill();
  copy.CopyPaintFrom(fill);
  if (copy.Kind() == FillKind::Gradient) {
    StartFromReduced(copy.Gradient().inverse, origin, reduction, kGradientUnit);
  } else {
    StartFromReduced(copy.Bitmap().inverse, origin, reduction, Fixed::kOne);
  }
  EdgeList sides;
  EdgeBuilder builder(sides, {});
  builder.SetFills(&copy);
  for (const int32_t x : {0, bitmap.Width()}) builder.AddLine({x, 0}, {x, bitmap.Height()});
  context_.AddEdges(sides, copy);
  context_.Paint();
  context_.Detach();
}

}  // namespace lirra
