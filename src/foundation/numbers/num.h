// Special values, rounding and small integer functions of script arithmetic.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/numbers/int_conversion.h"

namespace lirra {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A NaN passes through, and unlike std::clamp the bounds may be in any order.
constexpr double ClampDouble(double x, double low, double high) {
  return x < low ? low : x > high ? high : x;
}
constexpr float ClampFloat(float x, float low, float high) { return x < low ? low : x > high ? high : x; }
// Gives b when either is NaN.
constexpr double MaxDouble(double a, double b) { return a > b ? a : b; }

namespace Num {

// +1 or -1 for the infinities, 0 for everything else.
constexpr int InfinitySign(double x) { return x == kInfinity ? 1 : x == -kInfinity ? -1 : 0; }
inline bool NearEquals(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The remainder with the sign of a.
inline double Mod(double a, double b) { return b == 0 ? kNaN : std::fmod(a, b); }
inline double RoundHalfUp(double x) { return std::floor(x + 0.5); }

// The smallest power of two that is at least n, and at least 2; 2^31 at most.
constexpr uint32_t NextPowerOfTwo(uint32_t n) {
  uint32_t power = 2;
  while (power < n && power < 0x80000000u) power <<= 1;
  return power;
}

// Scrambles a word. Noise images are made from it, so its exact values are visible to movies.
constexpr int32_t Hash(int32_t seed) {
  constexpr auto fold = [](uint32_t x) {
    return (x ^ (x << 13)) - static_cast<uint32_t>(static_cast<int32_t>(x) >> 21);
  };
  const uint32_t x = fold(static_cast<uint32_t>(seed));
  return static_cast<int32_t>(fold(x + ((x * (x * x * 15731 + 789221) - 771171059) & 0x7FFFFFFF)));
}

// The upper-case digit of the low four bits.
constexpr char HexDigitChar(int value) { return "0123456789ABCDEF"[value & 0xF]; }

// -1 when c is no hexadecimal digit.
constexpr int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace Num
}  // namespace lirra
