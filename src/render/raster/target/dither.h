// Bringing colours down to what a target with few of them can show.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/pixels/pixel_format.h"
#include "render/raster/pixel.h"

namespace lirra {

class Palette;

enum class DitherMode : uint8_t { Nearest, Ordered, ErrorDiffusion };

uint8_t OrderedDitherIndex(const Palette& palette, Pixel color, int x, int y);
uint16_t OrderedDither555(Pixel color, int x, int y);
uint16_t OrderedDither565(Pixel color, int x, int y);

// Passes what each pixel misses by on to its right and lower neighbours.
class ErrorDiffuser {
 public:
  void NextRow();
  uint8_t Index(const Palette& palette, Pixel color, int x, int y);

 private:
  using Error = std::array<int, 3>;

  // Pixel x is at x + 1, so that the first pixel has a lower left neighbour.
  std::vector<Error> currentRow_;
  std::vector<Error> nextRow_;
};

// A solid colour on an indexed target: two entries, mixed in a pattern that repeats every four pixels.
class SolidPattern {
 public:
  SolidPattern(const Palette& palette, PixelFormat format, Pixel color);

  uint8_t IndexAt(int x, int y) const { return bits_ >> (15 - 4 * (y & 3) - (x & 3)) & 1 ? first_ : second_; }

 private:
  uint16_t bits_ = 0xFFFF;
  uint8_t first_;
  uint8_t second_;
};

}  // namespace lirra
