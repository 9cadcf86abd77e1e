// Finds where an edge crosses successive sub-scanlines. A line moves by its slope. A curve is walked by
// forward differences in two steps to a sub-scanline, and crosses where it first gets as far down.
#pragma once

#include <cstdint>

#include "render/raster/raster_edge.h"

namespace lirra {

class EdgeStepper {
 public:
  // Without anti-aliasing a step's error would show, so crossings are interpolated between steps.
  EdgeStepper(const RasterEdge& edge, bool interpolates);

  // The crossings of the next `count` sub-scanlines, starting at the edge's top.
  void Step(int count, int16_t* crossings);
  void Skip(int count);

 private:
  static int16_t Rounded(int32_t fixed) { return static_cast<int16_t>((fixed + Fixed::kHalf) >> 16); }

  void StepAlongCurve() {
    x_ += static_cast<int32_t>(dx_ >> 8);
    y_ += static_cast<int32_t>(dy_ >> 8);
    dx_ += ddx_;
    dy_ += ddy_;
    --stepsLeft_;
  }
  void StepCurve(int count, int16_t* crossings);
  int16_t StepCurveInterpolating();

  // Positions are 16.16. A curve's differences have 24 fraction bits, a line's slope 16.
  int32_t x_;
  int32_t y_;
  int32_t nextRow_;
  int32_t stepsLeft_ = 0;
  int64_t dx_;
  int64_t dy_ = 0;
  int64_t ddx_ = 0;
  int64_t ddy_ = 0;
  bool isLine_;
  bool interpolates_;
};

}  // namespace lirra
