// The only ways in which a double becomes an integer. A plain cast is undefined for NaN and for values out
// of range, and movies supply both; here they give the most negative integer, as x86 processors do.
#pragma once

#include <cstdint>

namespace lirra {

// Toward zero.
constexpr int32_t TruncateToInt32(double x) {
  return x > -0x1p31 - 1 && x < 0x1p31 ? static_cast<int32_t>(x) : INT32_MIN;
}

constexpr int64_t TruncateToInt64(double x) {
  return x >= -0x1p63 && x < 0x1p63 ? static_cast<int64_t>(x) : INT64_MIN;
}

// Toward zero, keeping the low 32 bits: values beyond 32 bits wrap, NaN and values beyond 64 bits give 0.
constexpr int32_t WrapToInt32(double x) { return static_cast<int32_t>(TruncateToInt64(x)); }

// To nearest, ties to even.
constexpr int32_t RoundToInt32(double x) {
  // At this magnitude a double has no fraction bits left, so the addition itself rounds.
  constexpr double kNoFraction = 0x1.8p52;
  return TruncateToInt32((x + kNoFraction) - kNoFraction);
}

// To single precision first, then to nearest: how float geometry becomes twips or pixels.
constexpr int32_t RoundFloatToInt32(double x) { return RoundToInt32(static_cast<float>(x)); }

// |x|, with the one value that has no opposite counted as the largest integer.
constexpr int32_t SaturatingAbs(int32_t x) { return x == INT32_MIN ? INT32_MAX : x < 0 ? -x : x; }

// Truncating division that cannot trap on INT32_MIN / -1. The divisor must not be 0.
constexpr int32_t WrappingDivide(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} / b); }

}  // namespace lirra
