#include "movie_builder/filter.h"

#include <numbers>

#include "movie_builder/writer.h"

namespace lirra::build {
namespace {

constexpr uint8_t kBlurKind = 1;
constexpr uint8_t kConvolutionKind = 5;
constexpr uint8_t kColorMatrixKind = 6;

void WriteFilter(Writer& out, const Blur& blur) {
  out.U8(kBlurKind).Fixed16(blur.blurX).Fixed16(blur.blurY).Bits(5, blur.passes).Align();
}

void WriteFilter(Writer& out, const Effect& effect) {
  using Type = Effect::Type;
  const bool isGradient = effect.type == Type::GradientGlow || effect.type == Type::GradientBevel;
  out.U8(static_cast<uint8_t>(effect.type));
  if (isGradient) {
    out.U8(effect.stops.size());
    for (const GradientStop& stop : effect.stops) out.Rgba(stop.color);
    for (const GradientStop& stop : effect.stops) out.U8(stop.ratio);
  } else {
    out.Rgba(effect.color);
    if (effect.type == Type::Bevel) out.Rgba(effect.shadowColor);
  }
  out.Fixed16(effect.blurX).Fixed16(effect.blurY);
  if (effect.type != Type::Glow)
    out.Fixed16(effect.degrees * std::numbers::pi / 180).Fixed16(effect.distance);
  out.Fixed8(effect.strength).Flags({effect.inner, effect.knockout, effect.showsObject});
  if (isGradient || effect.type == Type::Bevel) {
    out.Bit(effect.full).Bits(4, effect.passes);
  } else {
    out.Bits(5, effect.passes);
  }
}

void WriteFilter(Writer& out, const Convolution& filter) {
  out.U8(kConvolutionKind).U8(filter.columns).U8(filter.rows).Float(filter.divisor).Float(filter.bias);
  for (double weight : filter.weights) out.Float(weight);
  out.Rgba(filter.outside).Bits(6, 0).Flags({filter.clamps, filter.preservesAlpha});
}

void WriteFilter(Writer& out, const ColorMatrix& filter) {
  out.U8(kColorMatrixKind);
  for (double value : filter.rows) out.Float(value);
}

}  // namespace

void WriteFilters(Writer& out, const std::vector<Filter>& filters) {
  out.U8(filters.size());
  for (const Filter& filter : filters)
    std::visit([&out](const auto& kind) { WriteFilter(out, kind); }, filter);
}

}  // namespace lirra::build
