#include "render/raster/color_transform.h"

#include "render/raster/gradient_ramp.h"

namespace lirra {
namespace {

void ConcatChannel(ColorTransform::Channel& outer, ColorTransform::Channel inner) {
  outer.addend = static_cast<int16_t>(outer.addend + ((outer.multiplier * inner.addend) >> 8));
  outer.multiplier = static_cast<int16_t>((outer.multiplier * inner.multiplier) >> 8);
}

}  // namespace

bool ColorTransform::IsAlphaOnly() const {
  return alpha.multiplier >= 0 && alpha.multiplier <= kOne &&
         *this == ColorTransform{.alpha = {.multiplier = alpha.multiplier}};
}

void ColorTransform::Concat(const ColorTransform& inner) {
  ConcatChannel(alpha, inner.alpha);
  ConcatChannel(red, inner.red);
  ConcatChannel(green, inner.green);
  ConcatChannel(blue, inner.blue);
}

Rgba8 ColorTransform::ApplyToColor(Rgba8 color) const {
  return {red.Apply(color.red), green.Apply(color.green), blue.Apply(color.blue), alpha.Apply(color.alpha)};
}

void ColorTransform::ApplyToRgba16(Rgba16& color) const {
  color = {blue.Apply(color.blue), green.Apply(color.green), red.Apply(color.red), alpha.Apply(color.alpha)};
}

void ColorTransform::ApplyToGradientStops(GradientStops& stops) const {
  stops.count = std::min<uint8_t>(stops.count, GradientStops::kMaxCount);
  for (int i = 0; i < stops.count; ++i) stops.colors[i] = ApplyToColor(stops.colors[i]);
}

}  // namespace lirra
