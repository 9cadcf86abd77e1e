// Perlin's turbulence, after the feTurbulence filter of SVG 1.1: octaves of gradient noise, each of twice the
// frequency and half the amplitude of the one before.
#pragma once

#include <cstdint>
#include <vector>

namespace lirra {

class DibBitmap;

struct PerlinSettings {
  static constexpr int kMaxOctaves = 30;

  struct Offset {
    double x = 0;
    double y = 0;
  };

  double baseX = 0;  // The first octave's period, in pixels.
  double baseY = 0;
  std::vector<Offset> octaves;
  int32_t seed = 0;
  bool stitch = false;   // Opposite edges continue each other.
  bool fractal = false;  // Octaves add up with their signs.
  int32_t channels = 7;
  bool gray = false;
};

// Fills a 32-bit bitmap.
void FillWithPerlinNoise(DibBitmap& bitmap, const PerlinSettings& settings);

}  // namespace lirra
