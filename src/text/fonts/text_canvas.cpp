#include "text/fonts/text_canvas.h"

#include "foundation/pixels/dib_bitmap.h"

namespace lirra {
namespace {

void CoverWithColor(Pixel* pixels, const uint8_t* coverage, int count, Pixel color) {
  const WidePixel wideColor = Widen(color);
  for (int i = 0; i < count; ++i) {
    if (coverage[i] == 0) continue;
    const int weight = coverage[i] + (coverage[i] >> 7);  // 255 becomes 256.
    pixels[i] = Narrow(wideColor * weight + Widen(pixels[i]) * (256 - weight), 8);
  }
}

}  // namespace

TextCanvas::TextCanvas(DibBitmap& bitmap, const Rect& clip, Rgba8 color)
    : target_(bitmap,
              {.dither = DitherMode::Nearest, .solidColors = SolidColorMode::Nearest, .holdsPicture = true}),
      clip_(Rect::Intersect(clip, bitmap.Bounds())),
      color_(color.ToPixel() | kOpaqueAlpha) {}

void TextCanvas::Fill(const Rect& area) {
  const Rect visible = Rect::Intersect(area, clip_);
  if (visible.Width() == 0) return;
  for (int y = visible.ymin; y < visible.ymax; ++y) {
    target_.SetRow(y);
    target_.FillSolid(visible.xmin, visible.Width(), color_);
  }
}

void TextCanvas::DrawLine(Point from, Point to) {
  if (from == to) return;
  const auto stepBack = [](int32_t start, int32_t end) { return end + (start > end) - (start < end); };
  Rect line = Rect::FromPoints(from, {stepBack(from.x, to.x), stepBack(from.y, to.y)});
  ++line.xmax;
  ++line.ymax;
  Fill(line);
}

void TextCanvas::PaintMask(Point pen, const GlyphMask& mask) {
  Rect box = mask.box;
  box.Offset(pen.x, pen.y);
  const Rect visible = Rect::Intersect(box, clip_);
  for (int y = visible.ymin; y < visible.ymax; ++y) {
    const uint8_t* row = mask.coverage.data() + static_cast<size_t>(y - box.ymin) * box.Width();
    target_.SetRow(y);
    ForEachSpan(visible.xmin, visible.xmax, [&](int x, int count) {
      Pixel* pixels = target_.Load(x, count);
      CoverWithColor(pixels, row + (x - box.xmin), count, color_);
      target_.Write(x, count, pixels);
    });
  }
}

}  // namespace lirra
