// Colors. A bare uint32_t is always a pixel word, 0xAARRGGBB; the order of movie files has a type of its own.
#pragma once

#include <cstdint>

#include "foundation/geometry/fixed.h"

namespace lirra {

// A pixel word spread over 16-bit channels of 0 to 255 each, leaving room for products.
struct Rgba16 {
  uint16_t blue;
  uint16_t green;
  uint16_t red;
  uint16_t alpha;

  friend constexpr bool operator==(Rgba16, Rgba16) = default;

  constexpr uint32_t Pack() const {
    return uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16 | uint32_t{alpha} << 24;
  }
  static constexpr Rgba16 Unpack(uint32_t pixel) {
    return {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel >> 16),
            static_cast<uint8_t>(pixel >> 24)};
  }
  static constexpr Rgba16 Interpolate(Rgba16 from, Rgba16 to, int32_t ratio) {
    const auto blend = [ratio](int32_t p, int32_t q) {
      return static_cast<uint16_t>(Fixed::Interpolate(p, q, ratio));
    };
    return {blend(from.blue, to.blue), blend(from.green, to.green), blend(from.red, to.red),
            blend(from.alpha, to.alpha)};
  }
};

// A color as movie files hold it: straight alpha, red first.
struct Rgba8 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;

  friend constexpr bool operator==(Rgba8, Rgba8) = default;

  constexpr Rgba16 ToRgba16() const { return {blue, green, red, alpha}; }
  constexpr uint32_t ToPixel() const { return ToRgba16().Pack(); }
  static constexpr Rgba8 FromPixel(uint32_t pixel) {
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel),
            static_cast<uint8_t>(pixel >> 24)};
  }
  // As scripts write colors: 0xRRGGBB, which is opaque.
  constexpr int32_t ToRgb() const { return red << 16 | green << 8 | blue; }
  static constexpr Rgba8 FromRgb(int32_t rgb) { return FromPixel(static_cast<uint32_t>(rgb) | 0xFF000000); }
};

namespace Color32 {

// Channel by channel, with the 16.16 ratio held to 0..1.
constexpr uint32_t Interpolate(uint32_t from, uint32_t to, int32_t ratio) {
  if (ratio <= 0) return from;
  if (ratio >= Fixed::kOne) return to;
  return Rgba16::Interpolate(Rgba16::Unpack(from), Rgba16::Unpack(to), ratio).Pack();
}
constexpr Rgba8 Interpolate(Rgba8 from, Rgba8 to, int32_t ratio) {
  return Rgba8::FromPixel(Interpolate(from.ToPixel(), to.ToPixel(), ratio));
}

}  // namespace Color32
}  // namespace lirra
