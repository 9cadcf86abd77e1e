// The elementary functions whose script definition differs from <cmath>. For the others (sine, cosine,
// tangent, arctangent, logarithm, exponential, square root, floor, ceiling, frexp) <cmath> is the definition.
#pragma once

#include <cstdint>

namespace lirra::Math {

double Asin(double x);
double Acos(double x);

// By repeated squaring.
double PowInt(double x, int32_t n);
// The script language's power. Unlike std::pow, 1 to an infinite or NaN power is NaN.
double Pow(double x, double y);

}  // namespace lirra::Math
