// Target: decoding 640 x 480 to RGB above 300 frames a second.

#include <benchmark/benchmark.h>

#include "video/arith_dct/arith_dct_decoder.h"
#include "video/moving_scene.h"
#include "video/writers/dct_encoder.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

constexpr int kFrames = 15;
constexpr int kWidth = 640, kHeight = 480;

// Every block moves by a fraction of a pixel, with the loop filter on.
std::vector<dct::Bytes> EncodeScene(bool huffman, int quantizer) {
  dct::Encoder encoder({.huffman = huffman});
  std::vector<dct::Bytes> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    const dct::Planes scene = dct::PlanesFromBgr(MovingScene(kWidth, kHeight, frame), kWidth, kHeight);
    frames.push_back(encoder.Encode(scene, {.key = frame == 0, .quantizer = quantizer, .motion = {6, -2}}));
  }
  return frames;
}

void ArithDctDecodeToRgb(benchmark::State& state) {
  // Quantizer 50, and 62 for many more coefficients.
  static const std::vector<dct::Bytes> streams[2][2] = {{EncodeScene(false, 50), EncodeScene(false, 62)},
                                                        {EncodeScene(true, 50), EncodeScene(true, 62)}};
  const std::vector<dct::Bytes>& frames = streams[state.range(0)][state.range(2)];
  ArithDctDecoder decoder;
  decoder.SetPostProcessing(static_cast<int>(state.range(1)) + 1);
  std::vector<uint8_t> rgb(4 * kWidth * kHeight);
  int64_t frame = 0, bytes = 0;
  for (auto _ : state) {
    const dct::Bytes& data = frames[frame++ % kFrames];
    if (!decoder.Decode(data, {kWidth, kHeight})) state.SkipWithError("a frame was refused");
    FrameConverter::ConvertFrame(decoder.Picture(), {rgb.data(), kWidth, kHeight, 4 * kWidth});
    bytes += std::ssize(data);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ArithDctDecodeToRgb)
    ->ArgNames({"huffman", "level", "fine"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 2, 0})
    ->Args({0, 4, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 4, 1});

}  // namespace
}  // namespace lirra
