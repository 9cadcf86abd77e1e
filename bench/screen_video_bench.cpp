// Screen video of 1024 x 768 to RGB: whole frames, and frames in which nothing changed.

#include <benchmark/benchmark.h>

#include "video/moving_scene.h"
#include "video/screen/screen_block_grid.h"
#include "video/writers/screen_encoder.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

void ScreenVideoDecodeToRgb(benchmark::State& state) {
  constexpr int kWidth = 1024, kHeight = 768;
  std::vector<uint8_t> scene = MovingScene(kWidth, kHeight, 0);
  // Screens have few colors.
  for (uint8_t& channel : scene) channel &= 0xE0;
  screen::Encoder encoder(
      {.codec = static_cast<int>(state.range(0)), .width = kWidth, .height = kHeight, .colorCodes = true});
  ScreenBlockGrid grid;
  grid.DecodeFrame(encoder.Encode(scene, true));

  const screen::Bytes frame = encoder.Encode(scene, state.range(1) != 0);
  std::vector<uint8_t> rgb(4 * kWidth * kHeight);
  for (auto _ : state) {
    if (!grid.DecodeFrame(frame)) state.SkipWithError("a frame was refused");
    grid.Draw({rgb.data(), kWidth, kHeight, 4 * kWidth});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScreenVideoDecodeToRgb)->ArgNames({"codec", "key"})->Args({3, 1})->Args({6, 1})->Args({3, 0});

}  // namespace
}  // namespace lirra
