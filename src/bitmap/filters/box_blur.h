// The blur of every blurring filter: a box of fractional width, run several times in each direction, which
// comes close to a Gaussian. The work for each pixel does not depend on the width of the box. Beyond the end
// of a line its last pixel repeats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "bitmap/filters/filter_job.h"

namespace lirra {

struct BlurAmount {
  bool operator==(const BlurAmount&) const = default;

  // The box in pixels: a blur of 1 is none at any scale.
  FilterScale BoxSize(FilterScale scale) const;
  // About how many pixels all the passes together spread over, plus one.
  FilterScale Spread(FilterScale scale) const;

  double blurX = 4;
  double blurY = 4;
  int32_t quality = 1;  // The number of passes.
};

// Both work in place. The stride is in samples. A box is at most half as wide as the lines, which may be
// longer than those given: a part of them then stands for the whole, as far as it reaches.
void BoxBlurArgb(Pixel* pixels, int width, int height, ptrdiff_t stride, FilterScale box, int passes,
                 std::optional<FilterScale> wholeLines = {});
void BoxBlurAlpha(uint8_t* samples, int width, int height, ptrdiff_t stride, FilterScale box, int passes);
// How far all the passes carry a pixel's value, at most.
Point BoxReach(FilterScale box, int passes);

// Sixteen bytes of neighboring lines, which are blurred side by side.
struct alignas(16) BlurSlice : std::array<uint8_t, 16> {};

// Every sum of weighted samples fits in 16 bits.
struct BoxKernel {
  int reach;  // Whole pixels on each side of the center.
  int weight;
  int rimWeight;  // Of the next pixel on each side.
  bool argb;      // Where no alpha is left, neither is color.

  int Total() const { return weight * (2 * reach + 1) + 2 * rimWeight; }
};

// One pass, in its plain and its best form. It reads reach + 1 slices beyond each end.
void BlurPassPlain(const BlurSlice* in, BlurSlice* out, int length, const BoxKernel& kernel);
void BlurPass(const BlurSlice* in, BlurSlice* out, int length, const BoxKernel& kernel);

}  // namespace lirra
