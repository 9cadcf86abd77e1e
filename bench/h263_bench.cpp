// Targets: decoding 640 x 480 to RGB above 300 frames a second, encoding 320 x 240 above 200.

#include <benchmark/benchmark.h>

#include "video/h263/h263_decoder.h"
#include "video/h263/h263_encoder.h"
#include "video/moving_scene.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

constexpr int kFrames = 15;

void H263DecodeToRgb(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 480;
  const auto encoder = H263Encoder::Create(kWidth, kHeight, {});
  std::vector<std::vector<uint8_t>> pictures;
  for (int frame = 0; frame < kFrames; ++frame) {
    auto& picture = pictures.emplace_back(encoder->MaxPictureBytes());
    const auto scene = MovingScene(kWidth, kHeight, frame);
    picture.resize(
        encoder->Encode({scene.data(), kWidth, kHeight, 3 * kWidth}, {frame == 0, 0, 90}, picture).size);
  }

  H263Decoder decoder;
  decoder.SetPostFilterMode(state.range() ? H263Deblocking::On : H263Deblocking::Off);
  std::vector<uint8_t> rgb(4 * kWidth * kHeight);
  int frame = 0;
  for (auto _ : state) {
    decoder.Decode(pictures[frame++ % kFrames]);
    FrameConverter::ConvertFrame(decoder.Picture(), {rgb.data(), kWidth, kHeight, 4 * kWidth});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(H263DecodeToRgb)->ArgName("deblock")->DenseRange(0, 1)->MeasureProcessCPUTime();

void H263Encode(benchmark::State& state) {
  constexpr int kWidth = 320, kHeight = 240;
  std::vector<std::vector<uint8_t>> scenes;
  for (int frame = 0; frame < kFrames; ++frame) scenes.push_back(MovingScene(kWidth, kHeight, frame));

  const auto encoder = H263Encoder::Create(kWidth, kHeight, {.motionSearch = state.range() != 0});
  std::vector<uint8_t> output(encoder->MaxPictureBytes());
  int frame = 0;
  for (auto _ : state) {
    encoder->Encode({scenes[frame].data(), kWidth, kHeight, 3 * kWidth}, {frame == 0, 4000, 0, 15}, output);
    frame = (frame + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(H263Encode)->ArgName("search")->DenseRange(0, 1);

}  // namespace
}  // namespace lirra
