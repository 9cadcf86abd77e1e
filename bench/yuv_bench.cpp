// Decoded pictures of 640 x 480 to RGB: whole frames by either formula, the rows that an unscaled video
// draws, and the pixel-pair routine in its plain and its SSE2 form.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/raster/external_pixels.h"
#include "render/raster/paint/bitmap_samplers.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// A smooth picture, whose samples stay mostly inside the video range.
struct Planes {
  Planes() : y(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4) {
    for (int i = 0; i < kWidth * kHeight; ++i)
      y[i] = static_cast<uint8_t>(16 + (i % kWidth + i / kWidth) % 220);
    for (int i = 0; i < kWidth * kHeight / 4; ++i) {
      u[i] = static_cast<uint8_t>(64 + i % 128);
      v[i] = static_cast<uint8_t>(192 - i % 128);
    }
  }

  DecodedFrameHead Head(bool fastColors) const {
    return {kWidth, kHeight, y.data(), u.data(), v.data(), nullptr, kWidth, kWidth / 2, 0, fastColors};
  }

  std::vector<uint8_t> y, u, v;
};

void ConvertFrameToRgb(benchmark::State& state) {
  const Planes planes;
  const DecodedFrameHead picture = planes.Head(state.range(0) != 0);
  std::vector<uint8_t> rgb(4 * kWidth * kHeight);
  for (auto _ : state) {
    FrameConverter::ConvertFrame(picture, {rgb.data(), kWidth, kHeight, 4 * kWidth});
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConvertFrameToRgb)->ArgName("fast")->DenseRange(0, 1);

void ConvertRowsToRgb(benchmark::State& state) {
  const Planes planes;
  const DecodedFrameHead picture = planes.Head(false);
  std::vector<uint32_t> row(kWidth);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) FrameConverter::ConvertRow32(picture, state.range(0), y, row);
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConvertRowsToRgb)->ArgName("odd_start")->DenseRange(0, 1);

void ConvertPixelPairs(benchmark::State& state) {
  const Planes planes;
  std::vector<uint32_t> row(kWidth);
  const auto convert = state.range(0) != 0 ? FrameConverter::ConvertPairs : FrameConverter::ConvertPairsPlain;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      convert(&planes.y[y * kWidth], &planes.u[y / 2 * kWidth / 2], &planes.v[y / 2 * kWidth / 2], row.data(),
              kWidth / 2);
    }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConvertPixelPairs)->ArgName("best")->DenseRange(0, 1);

// A picture that stays in its planes, as a decoder keeps it.
class PlanesPicture final : public ExternalPixels {
 public:
  explicit PlanesPicture(const DecodedFrameHead& picture) : picture_(picture) {}

  void ConvertRow32(int x, int y, std::span<uint32_t> out) override {
    FrameConverter::ConvertRow32(picture_, x, y, out);
  }
  uint32_t Pixel32(int x, int y) override { return FrameConverter::Pixel32(picture_, x, y); }
  void ConvertRow16(int x, int y, std::span<uint16_t> out, bool rgb565) override {
    FrameConverter::ConvertRow16(picture_, x, y, out, Format16(rgb565));
  }
  uint16_t Pixel16(int x, int y, bool rgb565) override {
    return FrameConverter::Pixel16(picture_, x, y, Format16(rgb565));
  }

 private:
  static FrameConverter::Format16 Format16(bool rgb565) {
    return rgb565 ? FrameConverter::Format16::Rgb565 : FrameConverter::Format16::Rgb555;
  }

  DecodedFrameHead picture_;
};

void DrawPictureTwiceItsSize(benchmark::State& state) {
  constexpr int kHalfWidth = kWidth / 2, kHalfHeight = kHeight / 2;
  const Planes planes;
  DecodedFrameHead half = planes.Head(false);
  half.width = kHalfWidth;
  half.height = kHalfHeight;
  BitmapBuffer bitmap;
  bitmap.Create(BufferFormat::External, kHalfWidth, kHalfHeight);
  bitmap.SetExternalOwner(std::make_shared<PlanesPicture>(half));
  const BitmapSampler sample = NearestSampler(BufferFormat::External);
  std::vector<Pixel> span(kMaxSpan);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; x += kMaxSpan) {
        const int count = std::min(kMaxSpan, kWidth - x);
        sample(bitmap, {static_cast<uint32_t>(x) << 15, static_cast<uint32_t>(y) << 15, 1 << 15, 0}, count,
               span.data());
      }
    }
    benchmark::DoNotOptimize(span.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawPictureTwiceItsSize);

}  // namespace
}  // namespace lirra
