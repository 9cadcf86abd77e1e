#include "movie_builder/styles.h"

#include "movie_builder/writer.h"

namespace lirra::build {
namespace {

constexpr double kGradientSquareSize = 1638.4;
constexpr uint8_t kSolidFillType = 0x00;
constexpr uint8_t kBitmapFillType = 0x40;

void WriteGradient(Writer& out, bool hasAlpha, const Gradient& start, const Gradient* end) {
  out.U8(static_cast<uint8_t>(start.type)).Put(start.matrix);
  if (end) out.Put(end->matrix);
  out.Bits(2, static_cast<uint8_t>(start.spread)).Bits(2, start.linearRgb).Bits(4, start.stops.size());
  for (size_t i = 0; i < start.stops.size(); ++i) {
    out.U8(start.stops[i].ratio).Put(start.stops[i].color, hasAlpha);
    if (end) out.U8(end->stops.at(i).ratio).Rgba(end->stops[i].color);
  }
  if (start.type != Gradient::Type::Focal) return;
  out.Fixed8(start.focalPoint);
  if (end) out.Fixed8(end->focalPoint);
}

Matrix PixelsToTwips(const Matrix& m) {
  return {m.a * kTwipsPerPixel, m.b * kTwipsPerPixel, m.c * kTwipsPerPixel, m.d * kTwipsPerPixel, m.tx, m.ty};
}

}  // namespace

Matrix GradientBox(const Box& box) {
  return Scaled((box.right - box.left) / kGradientSquareSize, (box.bottom - box.top) / kGradientSquareSize,
                (box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

void WriteStyle(Writer& out, StyleFormat format, const Fill& fill, const Fill* end) {
  if (fill.gradient) {
    WriteGradient(out, format.hasAlpha, *fill.gradient, end ? &end->gradient.value() : nullptr);
  } else if (fill.bitmap) {
    out.U8(kBitmapFillType | !fill.bitmap->smooth << 1 | !fill.bitmap->repeats);
    out.U16(fill.bitmap->bitmap).Put(PixelsToTwips(fill.bitmap->matrix));
    if (end) out.Put(PixelsToTwips(end->bitmap.value().matrix));
  } else {
    out.U8(kSolidFillType).Put(fill.color, format.hasAlpha);
    if (end) out.Rgba(end->color);
  }
}

void WriteStyle(Writer& out, StyleFormat format, const Stroke& stroke, const Stroke* end) {
  const bool hasFill = format.strokeFlagBytes > 0 && (stroke.fill.gradient || stroke.fill.bitmap);
  out.U16(Twips(stroke.width));
  if (end) out.U16(Twips(end->width));
  if (format.strokeFlagBytes > 0) {
    out.Bits(2, static_cast<uint8_t>(stroke.startCap)).Bits(2, static_cast<uint8_t>(stroke.join));
    out.Flags({hasFill, stroke.noHorizontalScale, stroke.noVerticalScale, stroke.pixelHinting});
    if (format.strokeFlagBytes > 1)
      out.Bits(5, 0).Bit(stroke.staysOpen).Bits(2, static_cast<uint8_t>(stroke.endCap));
    if (stroke.join == Stroke::Join::Miter) out.Fixed8(stroke.miterLimit);
  }
  if (hasFill) return WriteStyle(out, format, stroke.fill, end ? &end->fill : nullptr);
  out.Put(stroke.fill.color, format.hasAlpha);
  if (end) out.Rgba(end->fill.color);
}

}  // namespace lirra::build
