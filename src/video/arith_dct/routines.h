// The pixel work of the codec, on one 8 x 8 block at a time. The plain forms define the results; the others
// give the same bytes sooner.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "video/arith_dct/token.h"

namespace lirra::ArithDct {

struct Dequantizer {
  int dc;
  int ac;
};

// In 128ths, for the pixels from one before a position to two after it.
struct Taps {
  int16_t before, first, second, after;
};

struct DeblockLimits {
  int correction;
  int flatSide;  // A side is flat when its activity is below this,
  int flatStep;  // and an edge between two such sides is smoothed when its step is below this.
};

// The sums of differences on the two sides of a block edge.
struct EdgeActivity {
  int before = 0;
  int after = 0;
};

// A neighbor pulls at a pixel by base - slope x difference, within 0..most; a distant one by `sharpening`.
struct DeringWeights {
  static constexpr int kDistant = -64;

  int base;
  int slope;
  int most;
  int sharpening;
};

struct Routines {
  static const Routines& Plain();
  static const Routines& Best();

  // Both add a residual to the prediction that stands in the target.
  void (*addTransformed)(const CoefficientBlock& block, Dequantizer steps, uint8_t* target, ptrdiff_t stride);
  void (*addConstant)(int16_t residual, uint8_t* target, ptrdiff_t stride);
  // Filters rows of eight pixels, with `step` between the pixels under the taps.
  void (*interpolate)(const uint8_t* source, ptrdiff_t sourceStride, ptrdiff_t step, Taps taps,
                      uint8_t* target, ptrdiff_t targetStride, int rows);
  // Both point at the first pixel after the edge, read five on either side and write four.
  EdgeActivity (*deblockHorizontalEdge)(const uint8_t* source, uint8_t* target, ptrdiff_t stride,
                                        DeblockLimits limits);
  EdgeActivity (*deblockVerticalEdge)(uint8_t* pixels, ptrdiff_t stride, DeblockLimits limits);
  void (*dering)(uint8_t* block, ptrdiff_t stride, DeringWeights weights);
  // Both point at the first pixel after the edge and correct the pixel on either side of it, on each of
  // kLoopFilterLines lines. They may read five pixels after the edge and two before it.
  void (*loopFilterVerticalEdge)(uint8_t* afterEdge, ptrdiff_t stride, int limit);
  void (*loopFilterHorizontalEdge)(uint8_t* afterEdge, ptrdiff_t stride, int limit);
  // Copies kLoopFilterLines square pixels into rows of kWorkStride, the last bytes of which are left
  // undefined.
  void (*copyWorkArea)(const uint8_t* source, ptrdiff_t stride, uint8_t* work);
};

// The lines of a block and of the pixels that interpolation reads around it.
inline constexpr int kLoopFilterLines = 12;
inline constexpr ptrdiff_t kWorkStride = 16;

// A small step is a block artifact and is corrected in full; one of twice the limit is left as a true edge.
inline int BoundedCorrection(int step, int limit) {
  const int size = std::max(limit - std::abs(std::abs(step) - limit), 0);
  return step < 0 ? -size : size;
}

// One pass of the inverse transform, over single values or vectors of them. scale(x, c) is x c / 65536.
template <typename Value, typename Scale>
[[gnu::always_inline]] inline void InverseButterfly(Value (&x)[8], Scale scale) {
  // cos(k pi / 16)
  constexpr int kC1 = 64277, kC2 = 60547, kC3 = 54491, kC4 = 46341, kC5 = 36410, kC6 = 25080, kC7 = 12785;
  const Value a = scale(x[1], kC1) + scale(x[7], kC7);
  const Value b = scale(x[1], kC7) - scale(x[7], kC1);
  const Value c = scale(x[3], kC3) + scale(x[5], kC5);
  const Value d = scale(x[5], kC3) - scale(x[3], kC5);
  const Value e = scale(x[0] + x[4], kC4);
  const Value f = scale(x[0] - x[4], kC4);
  const Value g = scale(x[2], kC2) + scale(x[6], kC6);
  const Value h = scale(x[2], kC6) - scale(x[6], kC2);
  const Value acRotated = scale(a - c, kC4);
  const Value bdRotated = scale(b - d, kC4);

  x[0] = e + g + (a + c);
  x[7] = e + g - (a + c);
  x[1] = f + acRotated + (bdRotated + h);
  x[2] = f + acRotated - (bdRotated + h);
  x[3] = e - g + (b + d);
  x[4] = e - g - (b + d);
  x[5] = f - acRotated + (bdRotated - h);
  x[6] = f - acRotated - (bdRotated - h);
}

// The smoothed middle eight of ten pixels across a flat edge, likewise.
template <typename Value>
[[gnu::always_inline]] inline void SmoothAcrossEdge(const Value (&x)[10], Value (&smooth)[10]) {
  Value sum = x[0] * 3 + x[1] + x[2] + x[3] + x[4] + 4;
  smooth[1] = (sum + x[1]) >> 3;
  smooth[2] = (sum + x[2] + x[5] - x[0]) >> 3;
  sum += x[5] + x[6] - x[0] * 2;
  smooth[3] = (sum + x[3]) >> 3;
  smooth[4] = (sum + x[4] + x[7] - x[0]) >> 3;
  sum += x[7] + x[8] - x[0] - x[1];
  smooth[5] = (sum + x[5]) >> 3;
  smooth[6] = (sum + x[6] + x[9] - x[2]) >> 3;
  sum += x[9] * 2 - x[2] - x[3];
  smooth[7] = (sum + x[7]) >> 3;
  smooth[8] = (sum + x[8] + x[9] - x[4]) >> 3;
}

}  // namespace lirra::ArithDct
