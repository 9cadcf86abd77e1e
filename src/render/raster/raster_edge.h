// One piece of an outline, in sub-pixels: a line or a quadratic curve that runs from top to bottom. It is
// crossed by the sub-scanlines y0 <= y < y1. Only edges that are built for printing may run otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/curve.h"

namespace lirra {

class RasterFill;

enum class EdgeRule : uint8_t {
  TwoSided,  // Crossing toggles both fills.
  EvenOdd,   // Crossing toggles the first fill.
  NonZero,   // Crossing adds the direction to the first fill's winding number.
};

struct RasterEdge {
  Curve ToCurve() const { return {{x0, y0}, {cx, cy}, {x1, y1}, isLine}; }

  RasterFill* fill0;
  RasterFill* fill1;
  int16_t x0, y0;
  int16_t cx, cy;
  int16_t x1, y1;
  int16_t strokeWidth;  // For printing: not 0 when this is the centre of a line and not part of an outline.
  bool isLine;
  EdgeRule rule;
  int8_t direction;  // 1 when the outline runs downwards here, -1 when upwards.
};

// In the order in which they were built.
using EdgeList = std::vector<RasterEdge>;

}  // namespace lirra
