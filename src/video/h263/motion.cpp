#include "video/h263/motion.h"

#include <cstdlib>
#include <cstring>

namespace lirra::H263 {
namespace {

int16_t Median(int16_t a, int16_t b, int16_t c) { return std::clamp(c, std::min(a, b), std::max(a, b)); }

// From the sum of the four luma components; anything between two whole pixels leans to the half.
int16_t ChromaComponent(int sum) {
  static constexpr int kSixteenths[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
  const int magnitude = std::abs(sum) / 16 * 2 + kSixteenths[std::abs(sum) % 16];
  return static_cast<int16_t>(sum < 0 ? -magnitude : magnitude);
}

}  // namespace

MotionVector MotionField::PredictVector(int row, int column, int block) const {
  const auto of = [&](int rowStep, int columnStep, int index) {
    const int x = column + columnStep;
    return x < 0 || x >= columns_ ? MotionVector() : vectors_[(row + rowStep) * columns_ + x][index];
  };
  const bool upperHalf = block < 2;
  const MotionVector left = block % 2 == 0 ? of(0, -1, block + 1) : of(0, 0, block - 1);
  if (row == 0 && upperHalf) return left;
  const MotionVector above = upperHalf ? of(-1, 0, block + 2) : of(0, 0, 0);
  const MotionVector aboveRight = upperHalf ? of(-1, 1, 2) : of(0, 0, 1);
  return {Median(left.x, above.x, aboveRight.x), Median(left.y, above.y, aboveRight.y)};
}

template <int kSize>
void CompensateSquare(const Plane& reference, int x, int y, MotionVector vector, uint8_t* __restrict target,
                      ptrdiff_t stride) {
  const ptrdiff_t sourceStride = reference.stride;
  const uint8_t* __restrict source = reference.At(x + (vector.x >> 1), y + (vector.y >> 1));
  const ptrdiff_t right = vector.x & 1;
  const ptrdiff_t below = (vector.y & 1) * sourceStride;
  for (int row = 0; row < kSize; ++row, source += sourceStride, target += stride) {
    if (right == 0 && below == 0) {
      std::memcpy(target, source, kSize);
    } else if (right == 0 || below == 0) {
      for (int i = 0; i < kSize; ++i) target[i] = (source[i] + source[i + right + below] + 1) >> 1;
    } else {
      for (int i = 0; i < kSize; ++i) {
        target[i] = (source[i] + source[i + 1] + source[i + below] + source[i + below + 1] + 2) >> 2;
      }
    }
  }
}

template void CompensateSquare<kBlockSize>(const Plane&, int, int, MotionVector, uint8_t*, ptrdiff_t);
template void CompensateSquare<kMacroblockSize>(const Plane&, int, int, MotionVector, uint8_t*, ptrdiff_t);

void CompensateMacroblock(const FrameBuffer& reference, const FrameBuffer& target, int row, int column,
                          const MacroblockVectors& vectors) {
  const auto& [a, b, c, d] = vectors;
  const MotionVector chroma{ChromaComponent(a.x + b.x + c.x + d.x), ChromaComponent(a.y + b.y + c.y + d.y)};
  for (int block = 0; block < kBlocks; ++block) {
    const BlockPlace place = BlockPlace::Of(block, row, column);
    const Plane& plane = target[place.plane];
    CompensateSquare<kBlockSize>(reference[place.plane], place.x, place.y,
                                 block < kLumaBlocks ? vectors[block] : chroma, plane.At(place),
                                 plane.stride);
  }
}

void FillBlock(uint8_t* pixels, ptrdiff_t stride, int sample) {
  for (int y = 0; y < kBlockSize; ++y) std::memset(pixels + y * stride, sample, kBlockSize);
}

}  // namespace lirra::H263
