// The cost of bringing a 1280 x 720 stage up to date at high quality, by how much of it has changed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Outlined translucent discs, each in a clip. They cover the same share of the stage however many there are.
void LoadDiscs(HeadlessPlayer& player, int count) {
  build::Movie movie({.width = kWidth, .height = kHeight});
  const build::Shape disc =
      build::Shape().With(build::Color(0x3366CC, 128)).WithStroke({}).AddCircle(0, 0, 500 / std::sqrt(count));
  const build::Id clip = movie.Define(build::Sprite().Place(1, movie.Define(disc)));
  std::mt19937 random;
  for (int depth = 1; depth <= count; ++depth) {
    const double x = random() % kWidth;
    movie.Place(depth, clip, {.matrix = build::At(x, random() % kHeight)});
  }
  movie.Place(count + 1, movie.Define(build::Shape::Rectangle({600, 300, 620, 320}, 0xFF0000)));
  player.Load(movie.Build());
  player.RepaintDirtyRects();
}

template <typename Change>
void RepaintAfter(benchmark::State& state, Change change) {
  HeadlessPlayer player;
  const int count = static_cast<int>(state.range(0));
  LoadDiscs(player, count);
  DisplayObject& box = *player.rootMovie->displayObject->ChildAtDepth(count + 1);
  for (auto _ : state) {
    change(*player.display, box);
    player.RepaintDirtyRects();
  }
}

void OneSmallShapeMoves(benchmark::State& state) {
  RepaintAfter(state, [](Display&, DisplayObject& box) {
    box.matrix.tx ^= 64;
    box.Invalidate();
  });
}
BENCHMARK(OneSmallShapeMoves)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void AllIsPaintedAgain(benchmark::State& state) {
  RepaintAfter(state, [](Display& display, DisplayObject&) { display.InvalidateAll(); });
}
BENCHMARK(AllIsPaintedAgain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void AllIsBuiltAndPaintedAgain(benchmark::State& state) {
  RepaintAfter(state, [](Display& display, DisplayObject&) { display.RefreshSurface(); });
}
BENCHMARK(AllIsBuiltAndPaintedAgain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Small opaque rectangles, a shape in a clip each, all moved by the timeline on every frame.
void SmallShapesMovedEachFrame(benchmark::State& state) {
  constexpr int kFrames = 50;
  const int count = static_cast<int>(state.range(0));
  build::Movie movie({.width = kWidth, .height = kHeight});
  std::mt19937 random;
  std::vector<build::Id> clips;
  for (int i = 0; i < 100; ++i) {
    const double side = 3 + static_cast<int>(random() % 12);
    const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, side, side}, random() & 0xFFFFFF));
    clips.push_back(movie.Define(build::Sprite().Place(1, box)));
  }
  std::vector<Point> places;
  for (int depth = 1; depth <= count; ++depth) {
    places.push_back({static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight)});
    movie.Place(depth, clips[depth % clips.size()], {.matrix = build::At(places.back().x, places.back().y)});
  }
  for (int frame = 1; frame < kFrames; ++frame) {
    movie.ShowFrame();
    for (int depth = 1; depth <= count; ++depth) {
      const Point at = places[depth - 1];
      movie.Move(depth, {.matrix = build::At((at.x + frame) % kWidth, (at.y + frame) % kHeight)});
    }
  }
  HeadlessPlayer player;
  if (!player.Load(movie.Build()) || !player.RunFrames(2))
    return state.SkipWithError("the movie does not play");
  for (auto _ : state) {
    player.DoFrame(false);
    player.RepaintDirtyRects();
  }
}
BENCHMARK(SmallShapesMovedEachFrame)->Arg(20000)->Unit(benchmark::kMillisecond);

void TenThousandMiteredLines(benchmark::State& state) {
  build::Movie movie({.width = kWidth, .height = kHeight});
  movie.Script(R"(
    onEnterFrame = function () {
      clear();
      lineStyle(2, 0, 100, false, "normal", "none", "miter");
      for (var i = 0; i < 10000; i++) lineTo(i % 200 * 6, (i - i % 200) / 15 + i % 2 * 8);
    };)");
  HeadlessPlayer player;
  player.Load(movie.Build());
  for (auto _ : state) player.DoFrame(false);
}
BENCHMARK(TenThousandMiteredLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirra
