#ifdef __SSE2__

#include "video/h263/post_filter.h"
#include "video/yuv/lanes_sse2.h"

namespace lirra::H263PostFilter {
namespace {

// Two lines on either side of the edge.
[[gnu::always_inline]] inline void FilterLanes(Yuv::Lanes* lines, int strength) {
  using namespace Yuv;
  const Lanes span = lines[0] - lines[3];
  const Lanes step = span + (lines[2] - lines[1]) * 4;
  const Lanes size = Max(Splat(strength) - Abs((Abs(step) >> 3) - Splat(strength)), Splat(0));
  const Lanes inner = WithSign(size, SignOf(step));
  const Lanes outer = WithSign(Min(Abs(span) >> 2, size >> 1), SignOf(span));
  lines[0] -= outer;
  lines[1] += inner;
  lines[2] -= inner;
  lines[3] += outer;
}

}  // namespace

void FilterEight(uint8_t* pixels, ptrdiff_t stride, Edge edge, int strength) {
  using namespace Yuv;
  Lanes lines[kBlockSize];
  if (edge == Edge::Horizontal) {
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) lines[i] = LoadPixels(pixels + (i - 2) * stride);
    FilterLanes(lines, strength);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) StorePixels(pixels + (i - 2) * stride, lines[i]);
    return;
  }
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) lines[y] = LoadPixels(pixels + y * stride - 4);
  Transpose(lines);
  FilterLanes(lines + 2, strength);
  Transpose(lines);
#pragma GCC unroll 8
  for (int y = 0; y < kBlockSize; ++y) StorePixels(pixels + y * stride - 4, lines[y]);
}

}  // namespace lirra::H263PostFilter

#endif
