// Makes a row of pixels from sub-scanlines that hold nothing but opaque colours and gaps, as most do. A pixel
// is then the plain mean of its sub-pixels, so the sub-scanlines need not be walked in step: each change of
// colour is entered in a row of differences, and a running sum over that gives the pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/rect.h"
#include "render/raster/scan/coverage_row.h"

namespace lirra {

class RasterTarget;

class FlatResolver {
 public:
  // The clip is in sub-pixels.
  FlatResolver(RasterTarget& target, const Rect& clip, int factorShift);

  void Resolve(std::span<const CoverageRow> rows);

 private:
  // Pixels are summed one by one only in the blocks in which the colour changes.
  static constexpr int kBlockShift = 3;

  void EnterChanges(const CoverageRow& row);
  WidePixel SumPixels(int from, int to, WidePixel sum);

  RasterTarget& target_;
  int factorShift_;
  int left_;  // In pixels, like the width.
  int width_;
  std::vector<WidePixel> differences_;  // Lanes borrow from one another, which cancels out in the sum.
  std::vector<uint8_t> blockChanges_;
};

}  // namespace lirra
