#include "bitmap/filters/filter_list.h"

#include <optional>

#include "foundation/bytes/bit_reader.h"
#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

constexpr double kFixedUnit = 65536;

Rgba8 ReadRgba(ByteReader& in) { return {in.ReadU8(), in.ReadU8(), in.ReadU8(), in.ReadU8()}; }

void ReadBlurSize(ByteReader& in, BlurAmount& blur) {
  blur.blurX = in.ReadU32() / kFixedUnit;
  blur.blurY = in.ReadU32() / kFixedUnit;
}

GradientStops ReadStops(ByteReader& in) {
  const size_t count = in.ReadU8();
  ByteReader colors(in.ReadBytes(4 * count)), ratios(in.ReadBytes(count));
  GradientStops stops{.count = static_cast<uint8_t>(std::min<size_t>(count, GradientStops::kMaxCount))};
  for (int i = 0; i < stops.count; ++i) {
    stops.colors[i] = ReadRgba(colors);
    stops.ratios[i] = ratios.ReadU8();
  }
  return stops;
}

ShadowFilter ReadShadow(ByteReader& in, FilterKind kind) {
  ShadowFilter filter;
  filter.kind = kind;
  if (filter.IsGradient()) {
    filter.stops = ReadStops(in);
  } else {
    filter.color = ReadRgba(in).ToPixel();
    if (filter.IsBevel()) filter.color2 = ReadRgba(in).ToPixel();
  }
  ReadBlurSize(in, filter);
  if (kind != FilterKind::Glow) {
    filter.angle = in.ReadS32() / kFixedUnit;
    filter.distance = in.ReadS32() / kFixedUnit;
  }
  filter.strength = in.ReadU16();

  BitReader flags(in.ReadBytes(1));
  filter.inner = flags.ReadBit();
  filter.knockout = flags.ReadBit();
  filter.composite = flags.ReadBit();
  filter.full = (filter.IsBevel() || filter.IsGradient()) && flags.ReadBit();
  filter.quality = static_cast<int32_t>(flags.ReadUBits(static_cast<int>(flags.BitsRemaining())));
  return filter;
}

BlurFilter ReadBlur(ByteReader& in) {
  BlurFilter filter;
  ReadBlurSize(in, filter);
  filter.quality = in.ReadU8() >> 3;
  return filter;
}

ConvolutionFilter ReadConvolution(ByteReader& in) {
  ConvolutionFilter filter{
      .matrixX = in.ReadU8(), .matrixY = in.ReadU8(), .divisor = in.ReadFloat(), .bias = in.ReadFloat()};
  for (int i = 0; i < filter.matrixX * filter.matrixY && in.Ok(); ++i)
    filter.matrix.push_back(in.ReadFloat());
  filter.color = ReadRgba(in).ToPixel();
  BitReader flags(in.ReadBytes(1));
  flags.SkipBits(6);
  filter.clamp = flags.ReadBit();
  filter.preserveAlpha = flags.ReadBit();
  return filter;
}

ColorMatrixFilter ReadColorMatrix(ByteReader& in) {
  ColorMatrixFilter filter;
  for (float& coefficient : filter.matrix) coefficient = in.ReadFloat();
  return filter;
}

// A kind that is not known is taken to have no parameters.
std::optional<BitmapFilter> ReadFilter(ByteReader& in) {
  switch (const auto kind = static_cast<FilterKind>(in.ReadU8())) {
    case FilterKind::DropShadow:
    case FilterKind::Glow:
    case FilterKind::Bevel:
    case FilterKind::GradientGlow:
    case FilterKind::GradientBevel: return BitmapFilter{ReadShadow(in, kind)};
    case FilterKind::Blur: return BitmapFilter{ReadBlur(in)};
    case FilterKind::Convolution: return BitmapFilter{ReadConvolution(in)};
    case FilterKind::ColorMatrix: return BitmapFilter{ReadColorMatrix(in)};
    default: return std::nullopt;
  }
}

}  // namespace

size_t FilterList::Read(std::span<const uint8_t> bytes) {
  ByteReader in(bytes);
  for (int count = in.ReadU8(); count > 0 && in.Ok(); --count) {
    std::optional<BitmapFilter> filter = ReadFilter(in);
    if (filter && in.Ok()) Append(std::move(*filter));
  }
  return in.Position();
}

}  // namespace lirra
