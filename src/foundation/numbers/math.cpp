#include "foundation/numbers/math.h"

#include <cmath>

#include "foundation/numbers/num.h"

namespace lirra::Math {

double Asin(double x) { return std::atan2(x, std::sqrt(1 - x * x)); }

double Acos(double x) { return std::atan2(std::sqrt(1 - x * x), x); }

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
    return Num::Mod(y, 2) != 0 ? -std::pow(-x, y) : std::pow(-x, y);
  }
  if (x == 0) return y < 0 ? kInfinity : 0;
  return std::pow(x, y);
}

}  // namespace lirra::Math
