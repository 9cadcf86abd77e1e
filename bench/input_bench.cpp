// The search for what is under the mouse, which runs in every frame, and the shape tests of scripts.

#include <benchmark/benchmark.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"

namespace lirra {
namespace {

constexpr int kColumns = 100;
constexpr int kRows = 50;
constexpr int kPitch = 10;

// `define` wraps a dot into the character that fills the stage.
template <typename Define>
void MoveMouseOverGrid(benchmark::State& state, Define define) {
  build::Movie movie({.width = kColumns * kPitch, .height = kRows * kPitch});
  const build::Id cell = movie.Define(define(movie.Define(build::Shape().With(0x3366CC).AddCircle(4, 4, 4))));
  for (int i = 0; i < kColumns * kRows; ++i) movie.Place(i + 1, cell, {.matrix = build::At(i % kColumns * kPitch, i / kColumns * kPitch)});
  HeadlessPlayer player;
  if (!player.Load(movie.Build()) || !player.RunFrames(2)) return state.SkipWithError("the movie does not play");
  int x = 0;
  for (auto _ : state) player.OnMouseMove({x++ % (kColumns * kPitch), 4});
}

void MouseOver5000Clips(benchmark::State& state) {
  MoveMouseOverGrid(state, [](build::Id dot) { return build::Sprite().Place(1, dot); });
}
BENCHMARK(MouseOver5000Clips)->Unit(benchmark::kMillisecond);

void MouseOver5000ButtonClips(benchmark::State& state) {
  MoveMouseOverGrid(state, [](build::Id dot) { return build::Sprite().Place(1, dot).Script("onPress = function () {};"); });
}
BENCHMARK(MouseOver5000ButtonClips)->Unit(benchmark::kMillisecond);

void MouseOver5000Buttons(benchmark::State& state) {
  MoveMouseOverGrid(state, [](build::Id dot) { return build::Button().Show(build::Button::kAllStates, dot); });
}
BENCHMARK(MouseOver5000Buttons)->Unit(benchmark::kMillisecond);

// As a game tests against its ground, which it has just scrolled.
void ShapeTestOfMovedClip(benchmark::State& state) {
  build::Shape ground;
  ground.With(0x336633);
  for (int i = 0; i < kColumns; ++i) ground.AddCircle(i * kPitch, 50, 4);
  build::Movie movie;
  movie.Place(1, movie.Define(build::Sprite().Place(1, movie.Define(ground))));
  HeadlessPlayer player;
  if (!player.Load(movie.Build())) return state.SkipWithError("the movie does not play");
  DisplayObject& clip = *player.rootMovie->displayObject->FirstChild();
  player.SetClipProperty(clip, ClipProperty::X, -100);
  for (auto _ : state) benchmark::DoNotOptimize(clip.HitTestTree({200, 200}, true));
}
BENCHMARK(ShapeTestOfMovedClip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lirra
