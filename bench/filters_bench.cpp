// All at 1280 x 720. Targets: a blur of three passes under 16 ms, at a cost that does not grow with its
// radius.

#include <benchmark/benchmark.h>

#include <random>

#include "bitmap/filters/bitmap_filter.h"

namespace lirra {
namespace {

void ApplyFilter(benchmark::State& state, const BitmapFilter& filter) {
  const auto source = DibBitmap::Create(1280, 720, PixelFormat::Argb32);
  const auto destination = DibBitmap::Create(1280, 720, PixelFormat::Argb32);
  std::generate_n(source->Row32(0), 1280 * 720,
                  [random = std::mt19937()]() mutable { return PremultiplyArgb(random()); });
  const Rect bounds = source->Bounds();
  const Rect output = filter.OutputRect(bounds, {bounds});
  for (auto _ : state) filter.Apply({*source, bounds, *destination, Moved(output, TopLeft(output)), bounds});
}
BENCHMARK_CAPTURE(ApplyFilter, blur_4, {BlurFilter{{4, 4, 3}}});
BENCHMARK_CAPTURE(ApplyFilter, blur_200, {BlurFilter{{200, 200, 3}}});
BENCHMARK_CAPTURE(ApplyFilter, shadow, {ShadowFilter()});
BENCHMARK_CAPTURE(ApplyFilter, convolution, {ConvolutionFilter{3, 3, std::vector<float>(9, 1), 9}});
BENCHMARK_CAPTURE(ApplyFilter, color_matrix, {ColorMatrixFilter{{0.3f, 0.6f, 0.1f}}});

}  // namespace
}  // namespace lirra
