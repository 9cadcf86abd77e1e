// How a bitmap that is drawn into stores its pixels.
#pragma once

#include <cstdint>

namespace lirra {

enum class PixelFormat : uint8_t {
  Indexed1,  // the leftmost pixel of a byte is in its most significant bits
  Indexed2,
  Indexed4,
  Indexed8,
  Rgb555,
  Rgb565,
  Rgb24,   // bytes blue, green, red
  Rgb32,   // 0xFFRRGGBB
  Argb32,  // 0xAARRGGBB, premultiplied
  None,
};

inline constexpr int kPixelFormatCount = static_cast<int>(PixelFormat::None);

constexpr int BitsPerPixel(PixelFormat format) {
  constexpr int kBits[] = {1, 2, 4, 8, 16, 16, 24, 32, 32, 0};
  return kBits[static_cast<int>(format)];
}

constexpr bool IsIndexed(PixelFormat format) { return format <= PixelFormat::Indexed8; }

}  // namespace lirra
