#include "render/raster/color_transform_table.h"

namespace lirra {
namespace {

constexpr auto kUnpremultiplyFactors = [] {
  std::array<uint16_t, 256> factors{};
  for (uint32_t alpha = 0; alpha < factors.size(); ++alpha) {
    factors[alpha] = static_cast<uint16_t>(UnpremultiplyFactor(alpha));
  }
  return factors;
}();

}  // namespace

ColorTransformTable::ColorTransformTable(const ColorTransform& transform, Mode mode)
    : mode_(mode), alphaMultiplier_(transform.alpha.multiplier) {
  if (mode == Mode::AlphaScale) return;
  for (int i = 0; i < 256; ++i) {
    red_[i] = transform.red.Apply(i);
    green_[i] = transform.green.Apply(i);
    blue_[i] = transform.blue.Apply(i);
    alpha_[i] = transform.alpha.Apply(i);
  }
  // No addend makes the empty surroundings of a picture visible.
  alpha_[0] = 0;
}

void ColorTransformTable::Apply(Pixel* pixels, int count) const {
  switch (mode_) {
    case Mode::Plain:
      for (int i = 0; i < count; ++i) {
        const Pixel pixel = pixels[i];
        pixels[i] = MakePixel(red_[RedOf(pixel)], green_[GreenOf(pixel)], blue_[BlueOf(pixel)],
                              alpha_[AlphaOf(pixel)]);
      }
      break;
    case Mode::Unpremultiplied:
      for (int i = 0; i < count; ++i) pixels[i] = MapUnpremultiplied(pixels[i]);
      break;
    case Mode::AlphaScale:
      for (int i = 0; i < count; ++i) pixels[i] = Narrow(Widen(pixels[i]) * alphaMultiplier_, 8);
      break;
  }
}

Pixel ColorTransformTable::MapUnpremultiplied(Pixel pixel) const {
  const int factor = kUnpremultiplyFactors[AlphaOf(pixel)];
  const auto straight = [factor](int channel) { return (factor * channel >> 8) & 0xFF; };
  return Premultiply(red_[straight(RedOf(pixel))], green_[straight(GreenOf(pixel))],
                     blue_[straight(BlueOf(pixel))], alpha_[AlphaOf(pixel)]);
}

}  // namespace lirra
