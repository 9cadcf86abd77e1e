// The path of a row of target pixels through a bitmap, and the weights with which a position between source
// pixels mixes its four neighbours. Samplers never clip: every position of a ray lies inside the bitmap.
#pragma once

#include <array>
#include <cstdint>

#include "render/raster/pixel.h"

namespace lirra {

class BitmapBuffer;

// All in 16.16 source pixels.
struct SampleRay {
  uint32_t x;
  uint32_t y;
  int32_t dx;
  int32_t dy;

  int Column() const { return static_cast<int>(x >> 16); }
  int Row() const { return static_cast<int>(y >> 16); }
  void Advance() {
    x += dx;
    y += dy;
  }
};

using BitmapSampler = void (*)(const BitmapBuffer& source, SampleRay ray, int count, Pixel* out);

// The weights add up to 256.
struct BilinearWeights {
  uint16_t topLeft;
  uint16_t bottomLeft;
  uint16_t topRight;
  uint16_t bottomRight;

  constexpr Pixel Mix(Pixel atTopLeft, Pixel atTopRight, Pixel atBottomLeft, Pixel atBottomRight) const {
    return Narrow(Widen(atTopLeft) * topLeft + Widen(atTopRight) * topRight +
                      Widen(atBottomLeft) * bottomLeft + Widen(atBottomRight) * bottomRight,
                  8);
  }
};

// Content of version 8 and later places a sample to a 256th of a pixel.
constexpr BilinearWeights FineWeights(uint32_t x, uint32_t y) {
  const uint32_t fx = x >> 8 & 0xFF;
  const uint32_t fy = y >> 8 & 0xFF;
  const auto topLeft = static_cast<uint16_t>((256 - fx) * (256 - fy) >> 8);
  const auto topRight = static_cast<uint16_t>(fx * (256 - fy) >> 8);
  const auto bottomLeft = static_cast<uint16_t>((256 - fx) * fy >> 8);
  return {topLeft, bottomLeft, topRight, static_cast<uint16_t>(256 - topLeft - topRight - bottomLeft)};
}

// Earlier content works in eighths, both for the position and for the weights. What rounding leaves over goes
// to the heaviest neighbour.
inline constexpr auto kCoarseWeights = [] {
  std::array<BilinearWeights, 64> table{};
  for (int fx = 0; fx < 8; ++fx) {
    for (int fy = 0; fy < 8; ++fy) {
      std::array<int, 4> eighths = {(8 - fx) * (8 - fy), fx * (8 - fy), (8 - fx) * fy, fx * fy};
      int rest = 8;
      int heaviest = 0;
      for (int i = 0; i < 4; ++i) {
        eighths[i] = (eighths[i] + 4) / 8;
        rest -= eighths[i];
        if (eighths[i] > eighths[heaviest]) heaviest = i;
      }
      eighths[heaviest] += rest;
      const auto weight = [&](int i) { return static_cast<uint16_t>(eighths[i] * 32); };
      table[fx * 8 + fy] = {weight(0), weight(2), weight(1), weight(3)};
    }
  }
  return table;
}();

constexpr const BilinearWeights& CoarseWeights(uint32_t x, uint32_t y) {
  return kCoarseWeights[(x >> 13 & 7) << 3 | (y >> 13 & 7)];
}

enum class Smoothing : uint8_t {
  CoarseOpaque,  // Before version 8, for opaque fills: blue has 7 bits and alpha is 255.
  Coarse,
  Fine,
};

inline constexpr Pixel kSevenBitBlueMask = 0xFFFFFFFE;

}  // namespace lirra
