// A gradient's colours are looked up in a ramp that is built once from its stops. Entry t is the
// premultiplied colour at t / 256 of the way; entry 256 repeats the last stop for what lies beyond.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/geometry/color.h"
#include "render/raster/pixel.h"

namespace lirra {

struct GradientStops {
  static constexpr int kMaxCount = 16;

  uint8_t count = 0;
  std::array<uint8_t, kMaxCount> ratios{};
  std::array<Rgba8, kMaxCount> colors{};

  bool operator==(const GradientStops&) const = default;
};

enum class GradientInterpolation : uint8_t { Srgb = 0, LinearRgb = 1 };

struct GradientRamp {
  static constexpr int kLast = 256;

  static GradientRamp Build(const GradientStops& stops,
                            GradientInterpolation interpolation = GradientInterpolation::Srgb);

  std::array<Pixel, kLast + 1> colors;
};

uint8_t SrgbToLinear(uint8_t value);
uint8_t LinearToSrgb(uint8_t value);

}  // namespace lirra
