// Motion vectors, in half pixels: how they are predicted from their neighbors, and what they fetch. The
// encoder reconstructs with the same routines as the decoder, so the two cannot drift apart.
#pragma once

#include <array>
#include <vector>

#include "video/yuv/frame_buffer.h"

namespace lirra::H263 {

// One for each luma block: all alike for a macroblock with one vector, and zero for one with none.
using MacroblockVectors = std::array<MotionVector, kLumaBlocks>;

// What an inter picture is predicted from when no picture came before it.
inline constexpr uint8_t kFirstReferenceGray = 127;

// Into -32..31, which also keeps every vector inside the border of the reference.
constexpr int16_t WrapComponent(int halfPixels) {
  return static_cast<int16_t>(((halfPixels + 32) & 63) - 32);
}

class MotionField {
 public:
  MotionField(int rows, int columns) : columns_(columns), vectors_(rows * columns) {}

  MacroblockVectors& At(int row, int column) { return vectors_[row * columns_ + column]; }
  // From the blocks that are sent before this one.
  MotionVector PredictVector(int row, int column, int block) const;

 private:
  int columns_;
  std::vector<MacroblockVectors> vectors_;
};

// A square of 8 or 16 pixels at (x, y), as seen through the vector.
template <int kSize>
void CompensateSquare(const Plane& reference, int x, int y, MotionVector vector, uint8_t* target,
                      ptrdiff_t stride);
void CompensateMacroblock(const FrameBuffer& reference, const FrameBuffer& target, int row, int column,
                          const MacroblockVectors& vectors);
void FillBlock(uint8_t* pixels, ptrdiff_t stride, int sample);

}  // namespace lirra::H263
