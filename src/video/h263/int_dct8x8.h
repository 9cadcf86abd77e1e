// The 8 x 8 discrete cosine transform in 13-bit fixed point, with two more bits kept between the passes.
// A constant block of value v has the DC coefficient 8v.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "video/yuv/block.h"

namespace lirra::IntDct8x8 {

// In raster order.
using Block = std::array<int32_t, Yuv::kCoefficients>;

void Forward(Block& block);
void Inverse(Block& block);
// Transforms the coefficients, which it uses up, and adds the result to the pixels.
void AddInverse(Block& block, uint8_t* pixels, ptrdiff_t stride);

}  // namespace lirra::IntDct8x8
