// The cost of a frame without drawing.

#include <benchmark/benchmark.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"

namespace lirra {
namespace {

constexpr int kClips = 5000;

build::Id DefineDot(build::Movie& movie, const char* script = "") {
  const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 2, 2}, 0x3366CC));
  return movie.Define(build::Sprite().Place(1, box).Script(script));
}

void StepFrames(benchmark::State& state, const build::Movie& movie) {
  HeadlessPlayer player({.draw = false});
  if (!player.Load(movie.Build()) || !player.RunFrames(2)) return state.SkipWithError("the movie does not play");
  for (auto _ : state) player.DoFrame(false);
}

void ClipsMovedByHandlers(benchmark::State& state) {
  build::Movie movie;
  const build::Id dot = DefineDot(movie, "onEnterFrame = function () { this._x = (this._x + 1) % 100; this._y = this._x; };");
  for (int depth = 1; depth <= kClips; ++depth) movie.Place(depth, dot);
  StepFrames(state, movie);
}
BENCHMARK(ClipsMovedByHandlers)->Unit(benchmark::kMillisecond);

void ClipsMovedByTags(benchmark::State& state) {
  constexpr int kFrames = 50;
  build::Movie movie;
  const build::Id dot = DefineDot(movie);
  for (int depth = 1; depth <= kClips; ++depth) movie.Place(depth, dot);
  for (int frame = 1; frame < kFrames; ++frame) {
    movie.ShowFrame();
    for (int depth = 1; depth <= kClips; ++depth) movie.Move(depth, {.matrix = build::At(frame, depth % 100)});
  }
  StepFrames(state, movie);
}
BENCHMARK(ClipsMovedByTags)->Unit(benchmark::kMillisecond);

// Every other frame places all the clips, and the next removes them.
void ClipsPlacedAndRemoved(benchmark::State& state) {
  build::Movie movie;
  const build::Id dot = DefineDot(movie);
  for (int depth = 1; depth <= kClips; ++depth) movie.Place(depth, dot);
  movie.ShowFrame();
  for (int depth = kClips; depth >= 1; --depth) movie.Remove(depth);
  StepFrames(state, movie);
}
BENCHMARK(ClipsPlacedAndRemoved)->Unit(benchmark::kMillisecond);

void TickBetweenFrames(benchmark::State& state) {
  HeadlessPlayer player({.draw = false});
  player.Load(build::Movie().Build());
  for (auto _ : state) player.DoFrame();
}
BENCHMARK(TickBetweenFrames);

}  // namespace
}  // namespace lirra
