// A colour transform scales and offsets each channel of a straight (not premultiplied) colour. Whether it
// is the identity follows from its eight numbers, so they can be changed freely.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/color.h"

namespace lirra {

struct GradientStops;

constexpr int ClampByte(int value) { return std::clamp(value, 0, 255); }

struct ColorTransform {
  static constexpr int16_t kOne = 256;

  struct Channel {
    int16_t multiplier = kOne;  // 8.8 fixed point
    int16_t addend = 0;

    constexpr uint8_t Apply(int value) const {
      return static_cast<uint8_t>(ClampByte(addend + ((multiplier * value) >> 8)));
    }
    bool operator==(const Channel&) const = default;
  };

  Channel alpha;
  Channel red;
  Channel green;
  Channel blue;

  bool operator==(const ColorTransform&) const = default;

  void SetIdentity() { *this = {}; }
  bool IsIdentity() const { return *this == ColorTransform{}; }
  // True when it does nothing but fade; the identity counts.
  bool IsAlphaOnly() const;
  // True when an opaque colour may come out translucent.
  bool ReducesAlpha() const { return alpha.multiplier < kOne || alpha.addend < 0; }

  // Makes this transform apply `inner` first.
  void Concat(const ColorTransform& inner);

  [[nodiscard]] Rgba8 ApplyToColor(Rgba8 color) const;
  void ApplyToRgba16(Rgba16& color) const;
  void ApplyToGradientStops(GradientStops& stops) const;
};

}  // namespace lirra
