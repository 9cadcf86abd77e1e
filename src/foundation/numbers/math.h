// The elementary functions whose script definition differs from <cmath>. For the others (sine, cosine,
// tangent, arctangent, square root, floor, ceiling, frexp) <cmath> is the definition.
#pragma once

#include <cstdint>

namespace lirra::Math {

// ln 2 times log2(x), at extended precision and then rounded to double: about one result in two thousand
// differs from std::log's in the last bit.
double Log(double x);
double Asin(double x);
double Acos(double x);

// Through a power of two whose exponent is rounded to double first, so large results differ from std::exp
// and std::pow in the last digits that scripts print.
double Exp(double x);
// For x > 0.
double PowPositive(double x, double y);
// By repeated squaring.
double PowInt(double x, int32_t n);
// The script language's power. Unlike std::pow, 1 to an infinite or NaN power is NaN.
double Pow(double x, double y);

}  // namespace lirra::Math
