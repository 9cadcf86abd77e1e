#ifdef __SSE2__

#include <cstring>

#include "video/arith_dct/routines.h"
#include "video/yuv/frame_buffer.h"
#include "video/yuv/lanes_sse2.h"

namespace lirra::ArithDct {
namespace {

// A factor above 32767 multiplies as that much less 65536, which adding the value makes good.
constexpr auto kScaleLanes = [](Lanes value, int factor) {
  const Lanes product = FromRaw(_mm_mulhi_epi16(Raw(value), Raw(Splat(factor))));
  return factor > INT16_MAX ? product + value : product;
};

void AddTransformedSse2(const CoefficientBlock& block, Dequantizer steps, uint8_t* target, ptrdiff_t stride) {
  Lanes rows[kBlockSize];
  __m128i magnitude = _mm_setzero_si128();
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) {
    Lanes factors = Splat(steps.ac);
    if (y == 0) factors[0] = static_cast<int16_t>(steps.dc);
    const Lanes row = FromRaw(_mm_load_si128(reinterpret_cast<const __m128i*>(&block[y * kBlockSize])));
    magnitude = _mm_add_epi32(magnitude, _mm_madd_epi16(Raw(Abs(row)), Raw(factors)));
    rows[y] = row * factors;
  }
  // No value inside the transform is larger than the sum of the inputs' magnitudes, and a little rounding.
  constexpr int kFitsLanes = 32000;
  if (SumOfWords(magnitude) > kFitsLanes)
    return Routines::Plain().addTransformed(block, steps, target, stride);

  Transpose(rows);
  InverseButterfly(rows, kScaleLanes);
  Transpose(rows);
  InverseButterfly(rows, kScaleLanes);
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) {
    StorePixels(target + y * stride, LoadPixels(target + y * stride) + ((rows[y] + 8) >> 4));
  }
}

void AddConstantSse2(int16_t residual, uint8_t* target, ptrdiff_t stride) {
  for (int y = 0; y < kBlockSize; ++y, target += stride) {
    StorePixels(target, AddSaturating(LoadPixels(target), Splat(residual)));
  }
}

void InterpolateSse2(const uint8_t* source, ptrdiff_t sourceStride, ptrdiff_t step, Taps taps,
                     uint8_t* target, ptrdiff_t targetStride, int rows) {
  for (; rows > 0; --rows, source += sourceStride, target += targetStride) {
    // The outer taps are negative, so only the last addition can saturate, and then to 255 all the same.
    const Lanes outer = LoadPixels(source - step) * taps.before + LoadPixels(source + 2 * step) * taps.after;
    const Lanes sum = outer + 64 + LoadPixels(source) * taps.first;
    StorePixels(target, AddSaturating(sum, LoadPixels(source + step) * taps.second) >> 7);
  }
}

// Each lane is one line across the edge.
[[gnu::always_inline]] inline EdgeActivity DeblockLanes(Lanes (&x)[10], DeblockLimits limits) {
  const Lanes before = Abs(x[0] - x[1]) + Abs(x[1] - x[2]) + Abs(x[2] - x[3]) + Abs(x[3] - x[4]);
  const Lanes after = Abs(x[5] - x[6]) + Abs(x[6] - x[7]) + Abs(x[7] - x[8]) + Abs(x[8] - x[9]);
  const Lanes flat =
      (Max(before, after) < Splat(limits.flatSide)) & (Abs(x[5] - x[4]) < Splat(limits.flatStep));
  Lanes smooth[10];
  SmoothAcrossEdge(x, smooth);

  const Lanes limit = Splat(limits.correction);
  const Lanes step = ((x[5] - x[4]) * 3 + x[3] - x[6] + 4) >> 3;
  const Lanes correction = WithSign(Max(limit - Abs(Abs(step) - limit), Splat(0)), SignOf(step));
  x[4] += correction;
  x[5] -= correction;
#pragma GCC unroll 8
  for (int i = 1; i < 9; ++i) x[i] = (smooth[i] & flat) | (x[i] & ~flat);
  return {SumOfLanes(Min(before, Splat(255))), SumOfLanes(Min(after, Splat(255)))};
}

EdgeActivity DeblockHorizontalEdgeSse2(const uint8_t* source, uint8_t* target, ptrdiff_t stride,
                                       DeblockLimits limits) {
  Lanes x[10];
#pragma GCC unroll 10
  for (int i = 0; i < 10; ++i) x[i] = LoadPixels(source + (i - 5) * stride);
  const EdgeActivity activity = DeblockLanes(x, limits);
#pragma GCC unroll 8
  for (int i = 1; i < 9; ++i) StorePixels(target + (i - 5) * stride, x[i]);
  return activity;
}

EdgeActivity DeblockVerticalEdgeSse2(uint8_t* pixels, ptrdiff_t stride, DeblockLimits limits) {
  Lanes x[10] = {};
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) {
    x[0][y] = pixels[y * stride - 5];
    x[1 + y] = LoadPixels(pixels + y * stride - 4);
    x[9][y] = pixels[y * stride + 4];
  }
  Transpose(x + 1);
  const EdgeActivity activity = DeblockLanes(x, limits);
  Transpose(x + 1);
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) StorePixels(pixels + y * stride - 4, x[1 + y]);
  return activity;
}

void DeringSse2(uint8_t* block, ptrdiff_t stride, DeringWeights weights) {
  const auto pull = [&](Lanes difference) {
    const Lanes weight = Splat(weights.base) - Abs(difference) * Splat(weights.slope);
    const Lanes sharpening = (weight < Splat(weights.kDistant)) & Splat(weights.sharpening);
    return difference * (Min(Max(weight, Splat(0)), Splat(weights.most)) + sharpening);
  };
  Lanes center = LoadPixels(block);
  Lanes fromAbove = pull(LoadPixels(block - stride) - center);
  for (int y = 0; y < kBlockSize; ++y, block += stride) {
    const Lanes below = LoadPixels(block + stride);
    const Lanes fromBelow = pull(below - center);
    const Lanes fromSides = pull(LoadPixels(block - 1) - center) + pull(LoadPixels(block + 1) - center);
    StorePixels(block, center + ((fromAbove + fromBelow + fromSides + 64) >> 7));
    center = below;
    fromAbove = -fromBelow;
  }
}

// Each lane is one line across the edge; the pixels beside it are clamped when they are stored.
[[gnu::always_inline]] inline void LoopFilterLanes(const Lanes (&x)[kBlockSize], Lanes& before, Lanes& after,
                                                   int limit) {
  const Lanes bound = Splat(limit);
  const Lanes step = ((x[2] - x[1]) * 3 + x[0] - x[3] + 4) >> 3;
  const Lanes correction = WithSign(Max(bound - Abs(Abs(step) - bound), Splat(0)), SignOf(step));
  before = x[1] + correction;
  after = x[2] - correction;
}

// Twelve lines as two overlapping halves of eight, both read before either is written.
constexpr int kHalves[] = {0, kLoopFilterLines - kBlockSize};

void LoopFilterVerticalEdgeSse2(uint8_t* afterEdge, ptrdiff_t stride, int limit) {
  Lanes rows[2][kBlockSize];
  for (int half = 0; half < 2; ++half) {
#pragma GCC unroll 8
    for (int y = 0; y < kBlockSize; ++y)
      rows[half][y] = LoadPixels(afterEdge + (kHalves[half] + y) * stride - 2);
  }
  for (Lanes(&columns)[kBlockSize] : rows) {
    Transpose(columns);
    LoopFilterLanes(columns, columns[1], columns[2], limit);
    Transpose(columns);
  }
  for (int half = 0; half < 2; ++half) {
#pragma GCC unroll 8
    for (int y = 0; y < kBlockSize; ++y)
      StorePixels(afterEdge + (kHalves[half] + y) * stride - 2, rows[half][y]);
  }
}

void LoopFilterHorizontalEdgeSse2(uint8_t* afterEdge, ptrdiff_t stride, int limit) {
  Lanes lines[2][kBlockSize];
  for (int half = 0; half < 2; ++half) {
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) lines[half][i] = LoadPixels(afterEdge + (i - 2) * stride + kHalves[half]);
  }
  for (int half = 0; half < 2; ++half) {
    Lanes before, after;
    LoopFilterLanes(lines[half], before, after, limit);
    StorePixels(afterEdge - stride + kHalves[half], before);
    StorePixels(afterEdge + kHalves[half], after);
  }
}

// Each row is stored whole, so that the filters and the interpolation that read it next are served from
// the store rather than wait for it to reach the cache.
void CopyWorkAreaSse2(const uint8_t* source, ptrdiff_t stride, uint8_t* work) {
  for (int y = 0; y < kLoopFilterLines; ++y, source += stride, work += kWorkStride) {
    int32_t last;
    std::memcpy(&last, source + kBlockSize, sizeof last);
    const __m128i row = _mm_unpacklo_epi64(_mm_loadu_si64(source), _mm_cvtsi32_si128(last));
    _mm_store_si128(reinterpret_cast<__m128i*>(work), row);
  }
}

}  // namespace

const Routines& Routines::Best() {
  static constexpr Routines kSse2 = {AddTransformedSse2,
                                     AddConstantSse2,
                                     InterpolateSse2,
                                     DeblockHorizontalEdgeSse2,
                                     DeblockVerticalEdgeSse2,
                                     DeringSse2,
                                     LoopFilterVerticalEdgeSse2,
                                     LoopFilterHorizontalEdgeSse2,
                                     CopyWorkAreaSse2};
  return kSse2;
}

}  // namespace lirra::ArithDct

#endif
