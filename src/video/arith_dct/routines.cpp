#include "video/arith_dct/routines.h"

#include <cstring>

#include "video/yuv/frame_buffer.h"

namespace lirra::ArithDct {
namespace {

// Coefficients that no encoder makes wrap, in the 32-bit product here and between the passes. Damaged
// frames can make them, and the wrap is then that of unsigned numbers.
constexpr auto kScaleInt = [](int value, int factor) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(factor)) >> 16;
};

void AddTransformedPlain(const CoefficientBlock& block, Dequantizer steps, uint8_t* target,
                         ptrdiff_t stride) {
  int columns[kBlockSize][kBlockSize];
  for (int y = 0; y < kBlockSize; ++y) {
    int row[kBlockSize];
    for (int x = 0; x < kBlockSize; ++x)
      row[x] = block[y * kBlockSize + x] * (x + y == 0 ? steps.dc : steps.ac);
    InverseButterfly(row, kScaleInt);
    for (int x = 0; x < kBlockSize; ++x) columns[x][y] = static_cast<int16_t>(row[x]);
  }
  for (int x = 0; x < kBlockSize; ++x) {
    InverseButterfly(columns[x], kScaleInt);
    for (int y = 0; y < kBlockSize; ++y) {
      uint8_t& pixel = target[y * stride + x];
      pixel = ClampSample(pixel + static_cast<int16_t>((columns[x][y] + 8) >> 4));
    }
  }
}

void AddConstantPlain(int16_t residual, uint8_t* target, ptrdiff_t stride) {
  for (int y = 0; y < kBlockSize; ++y, target += stride) {
    for (int x = 0; x < kBlockSize; ++x) target[x] = ClampSample(target[x] + residual);
  }
}

void InterpolatePlain(const uint8_t* source, ptrdiff_t sourceStride, ptrdiff_t step, Taps taps,
                      uint8_t* target, ptrdiff_t targetStride, int rows) {
  for (; rows > 0; --rows, source += sourceStride, target += targetStride) {
    for (int x = 0; x < kBlockSize; ++x) {
      const uint8_t* p = source + x;
      const int sum =
          taps.before * p[-step] + taps.first * p[0] + taps.second * p[step] + taps.after * p[2 * step];
      target[x] = ClampSample((sum + 64) >> 7);
    }
  }
}

EdgeActivity DeblockEdgePlain(const uint8_t* source, uint8_t* target, ptrdiff_t across, ptrdiff_t along,
                              DeblockLimits limits) {
  EdgeActivity activity;
  for (int line = 0; line < kBlockSize; ++line, source += along, target += along) {
    int x[10];
    for (int i = 0; i < 10; ++i) x[i] = source[(i - 5) * across];
    int before = 0;
    int after = 0;
    for (int i = 0; i < 4; ++i) {
      before += std::abs(x[i] - x[i + 1]);
      after += std::abs(x[i + 5] - x[i + 6]);
    }
    activity.before += std::min(before, 255);
    activity.after += std::min(after, 255);

    int filtered[10];
    if (before < limits.flatSide && after < limits.flatSide && std::abs(x[5] - x[4]) < limits.flatStep) {
      SmoothAcrossEdge(x, filtered);
    } else {
      std::copy_n(x, 10, filtered);
      const int step = BoundedCorrection((3 * (x[5] - x[4]) + x[3] - x[6] + 4) >> 3, limits.correction);
      filtered[4] += step;
      filtered[5] -= step;
    }
    for (int i = 1; i < 9; ++i) target[(i - 5) * across] = ClampSample(filtered[i]);
  }
  return activity;
}

void DeringPlain(uint8_t* block, ptrdiff_t stride, DeringWeights weights) {
  uint8_t filtered[kBlockSize][kBlockSize];
  for (int y = 0; y < kBlockSize; ++y) {
    for (int x = 0; x < kBlockSize; ++x) {
      const uint8_t* center = block + y * stride + x;
      int pull = 0;
      for (const int neighbor : {center[-1], center[1], center[-stride], center[stride]}) {
        const int difference = neighbor - *center;
        const int weight = weights.base - weights.slope * std::abs(difference);
        pull += difference *
                (weight < weights.kDistant ? weights.sharpening : std::clamp(weight, 0, weights.most));
      }
      filtered[y][x] = ClampSample(*center + ((pull + 64) >> 7));
    }
  }
  for (int y = 0; y < kBlockSize; ++y) std::memcpy(block + y * stride, filtered[y], kBlockSize);
}

void LoopFilterEdgePlain(uint8_t* afterEdge, ptrdiff_t across, ptrdiff_t along, int limit) {
  for (int i = 0; i < kLoopFilterLines; ++i) {
    uint8_t* p = afterEdge + i * along;
    const int step =
        BoundedCorrection((3 * (p[0] - p[-across]) + p[-2 * across] - p[across] + 4) >> 3, limit);
    p[-across] = ClampSample(p[-across] + step);
    p[0] = ClampSample(p[0] - step);
  }
}

void CopyWorkAreaPlain(const uint8_t* source, ptrdiff_t stride, uint8_t* work) {
  for (int y = 0; y < kLoopFilterLines; ++y, source += stride, work += kWorkStride)
    std::memcpy(work, source, kLoopFilterLines);
}

}  // namespace

const Routines& Routines::Plain() {
  static constexpr Routines kPlain = {
      .addTransformed = AddTransformedPlain,
      .addConstant = AddConstantPlain,
      .interpolate = InterpolatePlain,
      .deblockHorizontalEdge =
          [](const uint8_t* source, uint8_t* target, ptrdiff_t stride, DeblockLimits limits) {
            return DeblockEdgePlain(source, target, stride, 1, limits);
          },
      .deblockVerticalEdge =
          [](uint8_t* pixels, ptrdiff_t stride, DeblockLimits limits) {
            return DeblockEdgePlain(pixels, pixels, 1, stride, limits);
          },
      .dering = DeringPlain,
      .loopFilterVerticalEdge = [](uint8_t* afterEdge, ptrdiff_t stride,
                                   int limit) { LoopFilterEdgePlain(afterEdge, 1, stride, limit); },
      .loopFilterHorizontalEdge = [](uint8_t* afterEdge, ptrdiff_t stride,
                                     int limit) { LoopFilterEdgePlain(afterEdge, stride, 1, limit); },
      .copyWorkArea = CopyWorkAreaPlain,
  };
  return kPlain;
}

#ifndef __SSE2__
const Routines& Routines::Best() { return Plain(); }
#endif

}  // namespace lirra::ArithDct
