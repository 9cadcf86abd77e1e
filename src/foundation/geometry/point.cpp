#include "foundation/geometry/point.h"

#include <array>
#include <cmath>

#include "foundation/geometry/fixed_trig.h"

namespace lirra {
namespace {

// sqrt(1 + r * r) with 20 fraction bits for r from 0 to 1 in 64 steps, and the last entry once more.
constexpr int kHypotenuseSteps = 64;
constexpr int kHypotenuseBits = 20;
constexpr auto kHypotenuses = [] {
  std::array<int32_t, kHypotenuseSteps + 2> table{};
  for (int i = 0; i <= kHypotenuseSteps + 1; ++i) {
    const double ratio = static_cast<double>(std::min(i, kHypotenuseSteps)) / kHypotenuseSteps;
    double root = 1;
    for (int round = 0; round < 8; ++round) root = (root + (1 + ratio * ratio) / root) / 2;
    table[i] = RoundToInt32(root * (1 << kHypotenuseBits));
  }
  return table;
}();

}  // namespace

int32_t Point::Length(Point v) {
  const int32_t x = SaturatingAbs(v.x);
  const int32_t y = SaturatingAbs(v.y);
  const int32_t longer = std::max(x, y);
  const int32_t shorter = std::min(x, y);
  if (shorter == 0) return longer;

  constexpr int kStepBits = 10;
  constexpr int32_t kStep = 1 << kStepBits;
  const int32_t ratio = Fixed::Div(shorter, longer);
  const int32_t index = ratio >> kStepBits;
  const int32_t weight = ratio & (kStep - 1);
  const int32_t blend = (kStep - weight) * kHypotenuses[index] + weight * kHypotenuses[index + 1];
  return Fixed::Mul(longer, blend >> (kStepBits + kHypotenuseBits - Fixed::kShift));
}

int32_t Point::Angle(Point v) { return FixedTrig::Atan2(v.y, v.x); }

Point Point::FromPolar(int32_t length, int32_t angle) {
  return {Fixed::Mul(length, FixedTrig::Cos(angle)), Fixed::Mul(length, FixedTrig::Sin(angle))};
}

Point Point::Normalize(Point v, int32_t length) {
  const double x = v.x;
  const double y = v.y;
  const double current = static_cast<float>(std::sqrt(x * x + y * y));
  if (current == 0) return v;
  const double scale = static_cast<float>(length / current);
  return {RoundFloatToInt32(x * scale), RoundFloatToInt32(y * scale)};
}

double PointF::Length() const { return std::sqrt(double{x} * x + double{y} * y); }

}  // namespace lirra
