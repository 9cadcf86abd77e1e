#include "render/raster/scan/edge_stepper.h"

#include <algorithm>

namespace lirra {

EdgeStepper::EdgeStepper(const RasterEdge& edge, bool interpolates)
    : x_(edge.x0 << 16), y_(edge.y0 << 16), nextRow_(y_), isLine_(edge.isLine), interpolates_(interpolates) {
  const int height = edge.y1 - edge.y0;
  if (isLine_) {
    dx_ = ((edge.x1 - edge.x0) << 16) / height;
    return;
  }
  constexpr int kFractionBits = 24;
  stepsLeft_ = 2 * height;
  const int32_t step = (1 << kFractionBits) / stepsLeft_;
  const int64_t stepSquared = Fixed::MulShift(step, step, kFractionBits);
  dx_ = int64_t{edge.cx - edge.x0} * step * 2;
  dy_ = int64_t{edge.cy - edge.y0} * step * 2;
  ddx_ = (edge.x1 - 2 * edge.cx + edge.x0) * stepSquared * 2;
  ddy_ = (edge.y1 - 2 * edge.cy + edge.y0) * stepSquared * 2;
}

void EdgeStepper::Step(int count, int16_t* crossings) {
  if (isLine_) {
    const auto slope = static_cast<int32_t>(dx_);
    for (int i = 0; i < count; ++i) crossings[i] = Rounded(x_ + i * slope);
    x_ += count * slope;
  } else if (interpolates_) {
    for (int i = 0; i < count; ++i) crossings[i] = StepCurveInterpolating();
  } else {
    StepCurve(count, crossings);
  }
}

// A curve is walked from its top even where that is out of view, so that it falls on the same pixels whatever
// part of the picture is being repainted.
void EdgeStepper::Skip(int count) {
  if (isLine_) {
    x_ += count * static_cast<int32_t>(dx_);
    return;
  }
  int16_t ignored;
  for (int i = 0; i < count; ++i) Step(1, &ignored);
}

// Whether a step reaches the next row is a toss-up that no processor predicts. Every step therefore stores
// its x, and only the one that does reach the row moves on to the next slot.
void EdgeStepper::StepCurve(int count, int16_t* crossings) {
  EdgeStepper at = *this;
  for (int row = 0; row < count;) {
    const bool arrived = at.y_ >= at.nextRow_ || at.stepsLeft_ < 0;
    if (!arrived) [[likely]]
      at.StepAlongCurve();
    crossings[row] = Rounded(at.x_);
    const int reached = arrived | (at.y_ >= at.nextRow_);
    row += reached;
    at.nextRow_ += reached << 16;
  }
  *this = at;
}

int16_t EdgeStepper::StepCurveInterpolating() {
  const Point before = {x_, y_};
  while (y_ < nextRow_ && stepsLeft_ >= 0) StepAlongCurve();
  const int32_t correction =
      y_ == before.y ? 0 : Fixed::Div(Fixed::Mul(nextRow_ - y_, x_ - before.x), y_ - before.y);
  nextRow_ += Fixed::kOne;
  return Rounded(x_ + correction);
}

}  // namespace lirra
