// Targets: PNG within 1.2 times libpng's time, GIF within giflib's. All four make 32-bit pixels.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bitmap/codecs/gif_decoder.h"
#include "bitmap/codecs/image_files.h"
#include "bitmap/codecs/png_decoder.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

// Smooth shading with a little grain.
uint8_t Shade(int x, int y) {
  return static_cast<uint8_t>(128 + 90 * std::sin(x / 83.0) * std::cos(y / 47.0) +
                              (x * 7919 ^ y * 104729) % 5);
}

ImageFile PngSample() {
  return WritePng({1280, 720, PNG_COLOR_TYPE_RGBA, 8},
                  [](int x, int y) { return Shade(x / 4 + x % 4 * 50, y); });
}
ImageFile GifSample() { return WriteGif({1280, 720, 0, 0, 1280, 720, 256}, Shade); }

template <typename Decoder>
bool ReadOurselves(const ImageFile& file) {
  Decoder decoder(file);
  BitmapBuffer bitmap;
  return decoder.ReadHeader() && decoder.Decode(bitmap);
}

template <typename Reader>
void ReadImage(benchmark::State& state, ImageFile (*make)(), Reader read) {
  const ImageFile file = make();
  for (auto _ : state) benchmark::DoNotOptimize(read(file));
}
BENCHMARK_CAPTURE(ReadImage, png, PngSample, ReadOurselves<PngDecoder>);
BENCHMARK_CAPTURE(ReadImage, libpng, PngSample, ReadWithLibpng);
BENCHMARK_CAPTURE(ReadImage, gif, GifSample, ReadOurselves<GifDecoder>);
BENCHMARK_CAPTURE(ReadImage, giflib, GifSample, ReadWithGiflib);

}  // namespace
}  // namespace lirra
