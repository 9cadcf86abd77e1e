// Trigonometry without floating point. Angles are 16.16 degrees; ratios and results are 16.16.
#pragma once

#include <cstdint>

namespace lirra::FixedTrig {

int32_t Sin(int32_t angle);
int32_t Cos(int32_t angle);
int32_t Atan(int32_t ratio);
// The angle of the vector (x, y), from -180 to 180 degrees; 90 for (0, 0).
int32_t Atan2(int32_t y, int32_t x);

}  // namespace lirra::FixedTrig
