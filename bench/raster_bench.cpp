// Whole frames of 1280 x 720 at high quality, from outlines to pixels, beside Cairo's image backend and
// Anti-Grain Geometry; and the span routines in their portable and SSE2 forms.
#include <benchmark/benchmark.h>

#include <random>

#include "render/raster/agg_scene.h"
#include "render/raster/paint/span_routines.h"

namespace lirra::test {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using MakeScene = Scene (SceneMaker::*)(int);

void Ours(benchmark::State& state, MakeScene make, int count) {
  const Scene scene = (SceneMaker(kWidth, kHeight).*make)(count);
  const auto target = DibBitmap::CreateForDisplay(kWidth, kHeight);
  RasterContext context;
  for (auto _ : state) DrawScene(scene, context, *target);
}

void Cairo(benchmark::State& state, MakeScene make, int count) {
  const Scene scene = (SceneMaker(kWidth, kHeight).*make)(count);
  const auto target = DibBitmap::CreateForDisplay(kWidth, kHeight);
  for (auto _ : state) DrawSceneWithCairo(scene, *target);
}

void Agg(benchmark::State& state, MakeScene make, int count) {
  const Scene scene = (SceneMaker(kWidth, kHeight).*make)(count);
  const auto target = DibBitmap::CreateForDisplay(kWidth, kHeight);
  for (auto _ : state) DrawSceneWithAgg(scene, *target);
}

// Ours may paint on several threads: the time is that of the wall, the CPU time that of them all.
#define TIMED(run) run->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()

#define BENCHMARK_SCENE(scene, count)                               \
  TIMED(BENCHMARK_CAPTURE(Ours, scene, &SceneMaker::scene, count)); \
  TIMED(BENCHMARK_CAPTURE(Cairo, scene, &SceneMaker::scene, count))

BENCHMARK_SCENE(BlobsOnGradient, 1000);
BENCHMARK_SCENE(Strokes, 1000);
BENCHMARK_SCENE(Gradients, 100);
BENCHMARK_SCENE(Bitmaps, 50);

// Scenes that both peers draw, each in every frame: ours, then Cairo, then the other peer.
#define BENCHMARK_PEERS(name, scene, count)                         \
  TIMED(BENCHMARK_CAPTURE(Ours, name, &SceneMaker::scene, count));  \
  TIMED(BENCHMARK_CAPTURE(Cairo, name, &SceneMaker::scene, count)); \
  TIMED(BENCHMARK_CAPTURE(Agg, name, &SceneMaker::scene, count))

BENCHMARK_PEERS(TranslucentShapes, TranslucentBlobs, 1000);
BENCHMARK_PEERS(SmallRectangles, SmallRectangles, 20000);
BENCHMARK_PEERS(FullScreenGradients, FullScreenGradients, 10);
BENCHMARK_PEERS(Polylines, Polylines, 500);
BENCHMARK_PEERS(TurnedBitmaps, Bitmaps, 6);

// Up to a million edges in one frame: small opaque boxes strewn over the page, each with two edges of the
// given height in sub-pixels. The time should follow the crossings of sub-scanlines with edges, and the
// pixels, and nothing else: the rate of crossings stays the same as the edges grow.
void ManyEdges(benchmark::State& state) {
  const auto edges = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  std::mt19937 random;
  Scene scene{kWidth, kHeight};
  int64_t crossings = 0;
  for (int i = 0; i < edges / 2; ++i) {
    const int x = static_cast<int>(random() % (kWidth * kSceneFactor - 4));
    const int y = static_cast<int>(random() % (kHeight * kSceneFactor - height + 1));
    scene.shapes.push_back({Box(x, y, x + 4, y + height), Rgba8::FromPixel(random() | 0xFF000000u)});
    crossings += 2 * height;
  }
  const auto target = DibBitmap::CreateForDisplay(kWidth, kHeight);
  RasterContext context;
  for (auto _ : state) DrawScene(scene, context, *target);
  state.counters["edges"] = edges;
  state.counters["crossings"] =
      benchmark::Counter(static_cast<double>(crossings), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ManyEdges)
    ->ArgNames({"edges", "height"})
    ->ArgsProduct({{62'500, 250'000, 1'000'000}, {1, 8, 32}})
    ->Args({2'000, kHeight* kSceneFactor})
    ->Args({8'000, kHeight* kSceneFactor})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Thousands of fills on one spot, each coming in below the others: the time should grow with the number of
// crossings, not with its square.
void DeepStack(benchmark::State& state, MakeScene make, int count) { Ours(state, make, count); }
TIMED(BENCHMARK_CAPTURE(DeepStack, NestedBoxes1000, &SceneMaker::NestedBoxes, 1000));
TIMED(BENCHMARK_CAPTURE(DeepStack, NestedBoxes2000, &SceneMaker::NestedBoxes, 2000));
TIMED(BENCHMARK_CAPTURE(DeepStack, NestedBoxes4000, &SceneMaker::NestedBoxes, 4000));
// The same seen through masks, where a fill shows only while its masks are on.
#define BENCHMARK_MASKED(scene)                                             \
  TIMED(BENCHMARK_CAPTURE(DeepStack, scene##250, &SceneMaker::scene, 250)); \
  TIMED(BENCHMARK_CAPTURE(DeepStack, scene##500, &SceneMaker::scene, 500)); \
  TIMED(BENCHMARK_CAPTURE(DeepStack, scene##1000, &SceneMaker::scene, 1000))
BENCHMARK_MASKED(BoxesInOneMask);
BENCHMARK_MASKED(BoxesInOwnMasks);
BENCHMARK_MASKED(BoxesInNestedMasks);

// The argument chooses the portable (0) or the best (1) routines.
template <typename Run>
void Span(benchmark::State& state, Run run) {
  const SpanRoutines& routines = state.range(0) ? SpanRoutines::Best() : SpanRoutines::Portable();
  const BitmapBuffer picture = SceneMaker(kWidth, kHeight).Bitmaps(2).shapes[1].bitmap->source;
  Pixel pixels[kMaxSpan] = {};
  for (auto _ : state) {
    run(routines, picture, pixels);
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations() * kMaxSpan);
}

void Fill(const SpanRoutines& routines, const BitmapBuffer&, Pixel* out) {
  routines.fill(kOpaqueAlpha, out, kMaxSpan);
}

void OverSolid(const SpanRoutines& routines, const BitmapBuffer&, Pixel* out) {
  routines.alphaOverSolid(Premultiply(200, 100, 50, 128), out, kMaxSpan);
}

void OverSpan(const SpanRoutines& routines, const BitmapBuffer& picture, Pixel* out) {
  routines.alphaOverSpan(reinterpret_cast<const Pixel*>(picture.Row(0)), out, kMaxSpan);
}

template <Smoothing kSmoothing>
void Smooth(const SpanRoutines& routines, const BitmapBuffer& picture, Pixel* out) {
  routines.sampleSmoothArgb32[static_cast<int>(kSmoothing)](picture, {0, 0, 0xD000, 0x7000}, kMaxSpan, out);
}

BENCHMARK_CAPTURE(Span, Fill, Fill)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Span, OverSolid, OverSolid)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Span, OverSpan, OverSpan)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Span, SmoothFine, Smooth<Smoothing::Fine>)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Span, SmoothCoarse, Smooth<Smoothing::Coarse>)->Arg(0)->Arg(1);

}  // namespace
}  // namespace lirra::test
