// The pixel arithmetic of the arithmetic-coded DCT format, in the plainest form and without regard to speed.
// It shares nothing with the decoder, whose pictures are held against it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace lirra::dct {

class Plane {
 public:
  Plane() = default;
  Plane(int planeWidth, int planeHeight, int fill = 0)
      : width(planeWidth), height(planeHeight), samples(width * height, static_cast<uint8_t>(fill)) {}

  // The edges go on for ever.
  int At(int x, int y) const {
    return samples[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
  }
  void Set(int x, int y, int value) {
    samples[y * width + x] = static_cast<uint8_t>(std::clamp(value, 0, 255));
  }

  int width = 0;
  int height = 0;
  std::vector<uint8_t> samples;
};

using Planes = std::array<Plane, 3>;
using Block = std::array<int, 64>;

struct Vector {
  bool operator==(const Vector&) const = default;

  int x = 0;
  int y = 0;
};

enum class Interpolation { Bilinear, Bicubic, Automatic };

struct Filters {
  Interpolation interpolation = Interpolation::Bilinear;
  int varianceThreshold = 0;  // As it is compared, not as it is sent.
  int longestVector = 0;
  int bicubicSet = 16;
  bool loopFilter = false;
};

// From rows of blue, green and red bytes, from the top, whose size is in whole macroblocks.
Planes PlanesFromBgr(std::span<const uint8_t> pixels, int width, int height);

Block Predict(const Plane& reference, int left, int top, Vector vector, bool luma, const Filters& filters,
              int quantizer);
// Coefficients are in zig-zag order, residuals in rows.
Block ForwardTransform(const Block& residual, int quantizer);
Block InverseTransform(const Block& coefficients, int count, int quantizer);

Plane PostProcess(const Plane& decoded, bool luma, int level, int smoothedQuantizer);

}  // namespace lirra::dct
