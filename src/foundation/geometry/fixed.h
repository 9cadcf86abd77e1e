// Fixed-point arithmetic on 32-bit integers, 16.16 unless a shift is given. Content before version 8 is laid
// out with exactly these roundings. Products wrap; quotients saturate, also for a divisor of 0.
#pragma once

#include <cstdint>

#include "foundation/numbers/int_conversion.h"

namespace lirra::Fixed {

inline constexpr int kShift = 16;
inline constexpr int32_t kOne = 1 << kShift;
inline constexpr int32_t kHalf = kOne / 2;

// a * b / 2^shift, to nearest with halves up. The shift is at least 1.
constexpr int32_t MulShift(int32_t a, int32_t b, int shift) {
  return static_cast<int32_t>((int64_t{a} * b + (int64_t{1} << (shift - 1))) >> shift);
}
constexpr int32_t Mul(int32_t a, int32_t b) { return MulShift(a, b, kShift); }

// a * 2^shift / b, to nearest with halves away from zero.
constexpr int32_t DivShift(int32_t a, int32_t b, int shift) {
  const bool negative = (a < 0) != (b < 0);
  const int32_t saturated = negative ? INT32_MIN : INT32_MAX;
  if (b == 0) return saturated;
  const auto divisor = static_cast<uint64_t>(SaturatingAbs(b));
  const uint64_t quotient = ((static_cast<uint64_t>(SaturatingAbs(a)) << shift) + divisor / 2) / divisor;
  if (quotient > INT32_MAX) return saturated;
  return negative ? -static_cast<int32_t>(quotient) : static_cast<int32_t>(quotient);
}
constexpr int32_t Div(int32_t a, int32_t b) { return DivShift(a, b, kShift); }

// `from` at ratio 0, `to` at ratio kOne.
constexpr int32_t Interpolate(int32_t from, int32_t to, int32_t ratio) {
  return from + Mul(to - from, ratio);
}

constexpr double ToDouble(int32_t x) { return x * (1.0 / kOne); }
// To single precision, then to nearest.
constexpr int32_t FromDouble(double x) { return RoundFloatToInt32(x * kOne); }

}  // namespace lirra::Fixed
