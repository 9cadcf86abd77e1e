#include "video/arith_dct/prediction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "video/arith_dct/quantizer_tables.h"

namespace lirra::ArithDct {
namespace {

// By set, for a quarter, a half and three quarters of a pixel.
constexpr Taps kBicubicTaps[17][3] = {
    {{-4, 109, 24, -1}, {-4, 68, 68, -4}, {-1, 24, 109, -4}},
    {{-5, 110, 25, -2}, {-5, 69, 69, -5}, {-2, 25, 110, -5}},
    {{-6, 110, 26, -2}, {-6, 70, 70, -6}, {-2, 26, 110, -6}},
    {{-7, 110, 27, -2}, {-6, 70, 70, -6}, {-2, 27, 110, -7}},
    {{-8, 111, 28, -3}, {-7, 71, 71, -7}, {-3, 28, 111, -8}},
    {{-9, 111, 29, -3}, {-8, 72, 72, -8}, {-3, 29, 111, -9}},
    {{-10, 111, 30, -3}, {-9, 73, 73, -9}, {-3, 30, 111, -10}},
    {{-11, 112, 31, -4}, {-10, 74, 74, -10}, {-4, 31, 112, -11}},
    {{-12, 112, 32, -4}, {-10, 74, 74, -10}, {-4, 32, 112, -12}},
    {{-13, 112, 33, -4}, {-11, 75, 75, -11}, {-4, 33, 112, -13}},
    {{-14, 113, 34, -5}, {-12, 76, 76, -12}, {-5, 34, 112, -13}},
    {{-14, 113, 34, -5}, {-13, 77, 77, -13}, {-5, 34, 113, -14}},
    {{-15, 113, 35, -5}, {-14, 78, 78, -14}, {-5, 35, 113, -15}},
    {{-16, 113, 36, -5}, {-14, 78, 78, -14}, {-5, 36, 113, -16}},
    {{-17, 114, 37, -6}, {-15, 79, 79, -15}, {-6, 37, 114, -17}},
    {{-18, 114, 38, -6}, {-16, 80, 80, -16}, {-6, 38, 114, -18}},
    {{-7, 106, 34, -5}, {-8, 72, 72, -8}, {-5, 34, 106, -7}},
};

// Interpolation reads up to two pixels on every side of a block.
constexpr int kReach = 2;
constexpr int kSourceSize = kBlockSize + 2 * kReach;
static_assert(kSourceSize == kLoopFilterLines);

struct Source {
  const uint8_t* pixels;
  ptrdiff_t stride;
};

// All of the border is alike across its depth, so a block beyond it may as well be read at its rim.
int ClampToBorder(int position, int size, int border) {
  return std::clamp(position, kReach - border, size + border - kBlockSize - kReach);
}

template <int kSize>
void CopySquare(Source source, uint8_t* target, ptrdiff_t stride) {
  for (int y = 0; y < kSize; ++y) std::memcpy(target + y * stride, source.pixels + y * source.stride, kSize);
}

// A copy of the source in which the block edges of the reference that run through it are smoothed.
Source LoopFiltered(Source source, int wholeX, int wholeY, int limit, uint8_t* work) {
  const Routines& routines = Routines::Best();
  routines.copyWorkArea(source.pixels - kReach * source.stride - kReach, source.stride, work);
  if (const int edge = -wholeX & 7) routines.loopFilterVerticalEdge(work + kReach + edge, kWorkStride, limit);
  if (const int edge = -wholeY & 7)
    routines.loopFilterHorizontalEdge(work + (kReach + edge) * kWorkStride, kWorkStride, limit);
  return {work + kReach * kWorkStride + kReach, kWorkStride};
}

int Variance(Source source) {
  int sum = 0;
  int squares = 0;
  for (int y = 0; y < kBlockSize; y += 2) {
    for (int x = 0; x < kBlockSize; x += 2) {
      const int pixel = source.pixels[y * source.stride + x];
      sum += pixel;
      squares += pixel * pixel;
    }
  }
  return (16 * squares - sum * sum) >> 8;
}

bool LumaIsBicubic(const FrameHeader& header, MotionVector vector, Source source) {
  if (!header.advancedProfile) return false;
  if (header.filter != PredictionFilter::Automatic) return header.filter == PredictionFilter::Bicubic;
  const int length = std::max(std::abs(vector.x), std::abs(vector.y));
  if (header.vectorLimitExponent != 0 && length > 2 << header.vectorLimitExponent) return false;
  return header.varianceThreshold == 0 || Variance(source) >= header.varianceThreshold;
}

Taps BilinearTaps(int eighths) {
  return {0, static_cast<int16_t>(128 - 16 * eighths), static_cast<int16_t>(16 * eighths), 0};
}

}  // namespace

void PredictBlock(const FrameHeader& header, const Plane& reference, const BlockPlace& place,
                  MotionVector vector, uint8_t* target) {
  const bool luma = place.plane == 0;
  const int unitsPerPixel = luma ? 4 : 8;
  const int wholeX = vector.x / unitsPerPixel;
  const int wholeY = vector.y / unitsPerPixel;
  const int eighthsX = (vector.x * (8 / unitsPerPixel)) & 7;
  const int eighthsY = (vector.y * (8 / unitsPerPixel)) & 7;
  const ptrdiff_t stride = reference.stride;

  Source source{reference.At(ClampToBorder(place.x + wholeX, reference.width, reference.border),
                             ClampToBorder(place.y + wholeY, reference.height, reference.border)),
                stride};
  alignas(16) uint8_t work[kSourceSize * kWorkStride];
  if (header.advancedProfile && header.loopFilter && ((wholeX | wholeY) & 7) != 0) {
    source = LoopFiltered(source, wholeX, wholeY, kLoopFilterLimit[header.quantizer], work);
  }
  if (eighthsX == 0 && eighthsY == 0) return CopySquare<kBlockSize>(source, target, stride);

  const bool bicubic = luma && LumaIsBicubic(header, vector, source);
  const auto tapsFor = [&](int eighths) {
    return bicubic ? kBicubicTaps[header.bicubicSet][eighths / 2 - 1] : BilinearTaps(eighths);
  };
  // The whole part was rounded toward zero, but fractions count from the pixel before the position.
  if (vector.x < 0 && eighthsX != 0) source.pixels -= 1;
  if (vector.y < 0 && eighthsY != 0) source.pixels -= source.stride;

  const auto interpolate = Routines::Best().interpolate;
  if (eighthsY == 0) {
    return interpolate(source.pixels, source.stride, 1, tapsFor(eighthsX), target, stride, kBlockSize);
  }
  constexpr int kRowsRead = kBlockSize + 3;
  uint8_t rows[kRowsRead * kBlockSize];
  if (eighthsX != 0) {
    interpolate(source.pixels - source.stride, source.stride, 1, tapsFor(eighthsX), rows, kBlockSize,
                kRowsRead);
    source = {rows + kBlockSize, kBlockSize};
  }
  interpolate(source.pixels, source.stride, source.stride, tapsFor(eighthsY), target, stride, kBlockSize);
}

}  // namespace lirra::ArithDct
