#include "bitmap/filters/box_blur.h"

#include <bit>
#include <cstring>
#include <vector>

namespace lirra {
namespace {

// How much farther than one pass so many passes spread a pixel.
double QualityFactor(int passes) {
  constexpr float kFactors[] = {0.0f, 1.0f, 2.1f, 2.7f, 3.1f, 3.5f, 3.8f, 4.0f, 4.2f, 4.4f, 4.6f};
  return passes >= 0 && passes < std::ssize(kFactors) ? kFactors[passes] : static_cast<float>(passes / 2);
}

// A narrow box leaves more bits for its fraction.
BoxKernel MakeKernel(double size, bool argb) {
  const int wholeBits = std::bit_width(static_cast<unsigned>(size));
  const int weight = wholeBits > 7 ? 1 : 1 << ((argb ? 7 : 8) - wholeBits);
  const double side = size / 2 - 0.5;
  const int reach = static_cast<int>(side);
  return {reach, weight, static_cast<int>((side - reach) * weight), argb};
}

template <typename Sample>
struct BlurLines {
  static constexpr int kSideBySide = sizeof(BlurSlice) / sizeof(Sample);

  // Between a slice and the samples of its lines, in either direction.
  template <typename Move>
  void Exchange(int firstLine, BlurSlice* slices, Move move) const {
    const int lanes = std::min(kSideBySide, count - firstLine);
    Sample* sample = first + firstLine * across;
    if (across == 1 && lanes == kSideBySide) {
      for (int i = 0; i < length; ++i) move(&slices[i], sample + i * along, sizeof(BlurSlice));
      return;
    }
    for (int lane = 0; lane < lanes; ++lane, sample += across) {
      uint8_t* byte = &(*slices)[lane * sizeof(Sample)];
      for (int i = 0, end = length; i < end; ++i)
        move(byte + i * sizeof(BlurSlice), sample + i * along, sizeof(Sample));
    }
  }

  void Blur(double size, int passes) const {
    if (size <= 1 || passes <= 0) return;

    const BoxKernel kernel = MakeKernel(size, sizeof(Sample) > 1);
    const int rim = kernel.reach + 1;
    std::vector<BlurSlice> buffers(2 * (length + 2 * rim));
    BlurSlice* in = &buffers[rim];
    BlurSlice* out = in + length + 2 * rim;
    for (int line = 0; line < count; line += kSideBySide) {
      Exchange(line, in,
               [](void* slice, void* samples, size_t bytes) { std::memcpy(slice, samples, bytes); });
      for (int pass = 0; pass < passes; ++pass, std::swap(in, out)) {
        std::fill(in - rim, in, in[0]);
        std::fill_n(in + length, rim, in[length - 1]);
        BlurPass(in, out, length, kernel);
      }
      Exchange(line, in,
               [](void* slice, void* samples, size_t bytes) { std::memcpy(samples, slice, bytes); });
    }
  }

  Sample* first;
  int length;
  int count;
  ptrdiff_t along;
  ptrdiff_t across;
};

constexpr double kWidestBox = 254;

double LimitedBox(double size, double lineLength) { return std::min({size, kWidestBox, lineLength * 0.5}); }

template <typename Sample>
void BlurBothWays(Sample* samples, int width, int height, ptrdiff_t stride, FilterScale box, int passes,
                  FilterScale lines) {
  constexpr double kNoBlur = 1.00001;
  if (box.x <= kNoBlur && box.y <= kNoBlur) return;
  BlurLines<Sample>{samples, width, height, 1, stride}.Blur(LimitedBox(box.x, lines.x), passes);
  BlurLines<Sample>{samples, height, width, stride, 1}.Blur(LimitedBox(box.y, lines.y), passes);
}

}  // namespace

FilterScale BlurAmount::BoxSize(FilterScale scale) const {
  const auto size = [](double blur, double factor) {
    return std::max(BoundedReach((blur - 1) * factor + 1), 1.0);
  };
  return {size(blurX, scale.x), size(blurY, scale.y)};
}

FilterScale BlurAmount::Spread(FilterScale scale) const {
  const FilterScale box = BoxSize(scale);
  return {BoundedReach(box.x * QualityFactor(quality) + 1), BoundedReach(box.y * QualityFactor(quality) + 1)};
}

void BoxBlurArgb(Pixel* pixels, int width, int height, ptrdiff_t stride, FilterScale box, int passes,
                 std::optional<FilterScale> wholeLines) {
  const FilterScale lines{static_cast<double>(width), static_cast<double>(height)};
  BlurBothWays(pixels, width, height, stride, box, passes, wholeLines.value_or(lines));
}

void BoxBlurAlpha(uint8_t* samples, int width, int height, ptrdiff_t stride, FilterScale box, int passes) {
  BlurBothWays(samples, width, height, stride, box, passes, {double(width), double(height)});
}

Point BoxReach(FilterScale box, int passes) {
  // A pass reaches one pixel beyond the whole ones on each side of the center.
  const auto along = [passes = std::max(passes, 0)](double size) {
    return size <= 1 ? 0 : passes * (static_cast<int>(std::min(size, kWidestBox) / 2) + 1);
  };
  return {along(box.x), along(box.y)};
}

void BlurPassPlain(const BlurSlice* in, BlurSlice* out, int length, const BoxKernel& kernel) {
  std::array<int, sizeof(BlurSlice)> window{}, sums;
  for (int x = -kernel.reach; x <= kernel.reach; ++x) {
    for (size_t i = 0; i < window.size(); ++i) window[i] += in[x][i];
  }
  for (int x = 0; x < length; ++x) {
    const BlurSlice& entering = in[x + kernel.reach + 1];
    for (size_t i = 0; i < window.size(); ++i) {
      sums[i] = kernel.weight * window[i] + kernel.rimWeight * (in[x - kernel.reach - 1][i] + entering[i]);
      window[i] += entering[i] - in[x - kernel.reach][i];
    }
    for (size_t i = 0; i < sums.size(); ++i) {
      out[x][i] = kernel.argb && sums[i | 3] == 0 ? 0 : static_cast<uint8_t>(sums[i] / kernel.Total());
    }
  }
}

#ifndef __SSE2__
void BlurPass(const BlurSlice* in, BlurSlice* out, int length, const BoxKernel& kernel) {
  BlurPassPlain(in, out, length, kernel);
}
#endif

}  // namespace lirra
