#include "foundation/numbers/math.h"

#include <cmath>

#include "foundation/numbers/num.h"

namespace lirra::Math {

double Log(double x) { return static_cast<double>(std::log(static_cast<long double>(x))); }

double Asin(double x) { return std::atan2(x, std::sqrt(1 - x * x)); }

double Acos(double x) { return std::atan2(std::sqrt(1 - x * x), x); }

namespace {

// 2^exponent as the script engine has always computed it: the exponent is split into its nearest integer
// and a fraction, whose power is rounded to double once and then scaled. An exponent beyond any double
// saturates to infinity or 0, where splitting it would have given NaN.
double ScaledPowerOfTwo(double exponent) {
  if (std::isnan(exponent)) return exponent;
  if (std::isinf(exponent)) return exponent > 0 ? kInfinity : 0;
  constexpr double kBeyondAnyScale = 4096;
  const double whole = std::nearbyint(exponent);
  const auto fraction = static_cast<double>(std::exp2l(exponent - whole));
  return std::ldexp(fraction, static_cast<int>(ClampDouble(whole, -kBeyondAnyScale, kBeyondAnyScale)));
}

}  // namespace

double Exp(double x) {
  // The exponent is rounded to double before it is split, which shows in the last digits of large results.
  constexpr long double kLog2E = 1.442695040888963407359924681001892137L;
  return ScaledPowerOfTwo(static_cast<double>(x * kLog2E));
}

double PowPositive(double x, double y) { return ScaledPowerOfTwo(static_cast<double>(std::log2l(x)) * y); }

double PowInt(double x, int32_t n) {
  double result = 1;
  auto bits = static_cast<uint32_t>(n < 0 ? -int64_t{n} : n);
  for (double square = x; bits != 0; bits >>= 1, square *= square) {
    if (bits & 1) result = n < 0 ? result / square : result * square;
  }
  return result;
}

double Pow(double x, double y) {
  if (std::isnan(y)) return kNaN;
  if (const int32_t n = TruncateToInt32(y); n == y) return PowInt(x, n);

  if (std::isinf(y)) {
    if (std::fabs(x) == 1) return kNaN;
    return (y > 0) != (std::fabs(x) < 1) ? kInfinity : 0;
  }
  if (x < 0) {
    if (std::floor(y) != y) return kNaN;
    return Num::Mod(y, 2) != 0 ? -PowPositive(-x, y) : PowPositive(-x, y);
  }
  if (x == 0) return y < 0 ? kInfinity : 0;
  return PowPositive(x, y);
}

}  // namespace lirra::Math
