// Loading and stepping through movies. The loads report their complexity, which should come out linear.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"

namespace lirra {
namespace {

constexpr size_t kChunkBytes = 4096;

void FeedInChunks(benchmark::State& state, const build::Bytes& file) {
  HeadlessPlayer player({.draw = false, .reportWarnings = false});
  for (auto _ : state) {
    player.BeginLoad();
    for (size_t at = 0; at < file.size(); at += kChunkBytes) {
      player.Feed(std::span(file).subspan(at, std::min(kChunkBytes, file.size() - at)));
    }
    player.EndLoad();
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void LoadMovie(benchmark::State& state, bool compressed) {
  build::Movie movie({.isCompressed = compressed});
  constexpr int kFrameBytes = 1024;
  for (int64_t size = 0; size < state.range(0); size += kFrameBytes) {
    movie.Raw(static_cast<TagCode>(100), build::Bytes(kFrameBytes, size / kFrameBytes)).ShowFrame();
  }
  FeedInChunks(state, movie.Build());
}
BENCHMARK_CAPTURE(LoadMovie, plain, false)->RangeMultiplier(4)->Range(1 << 20, 16 << 20)->Complexity();
BENCHMARK_CAPTURE(LoadMovie, compressed, true)->RangeMultiplier(4)->Range(1 << 20, 16 << 20)->Complexity();

void LoadUnknownData(benchmark::State& state) { FeedInChunks(state, build::Bytes(state.range(0), 'x')); }
BENCHMARK(LoadUnknownData)->RangeMultiplier(2)->Range(16 << 20, 128 << 20)->Complexity();

void SeekBackOver2000Frames(benchmark::State& state) {
  build::Movie movie;
  movie.Place(1, movie.Define(build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000)));
  for (int frame = 0; frame <= 2000; ++frame) movie.Move(1, {.matrix = build::At(frame, 0)}).ShowFrame();
  HeadlessPlayer player({.draw = false});
  player.Load(movie.Build());
  for (auto _ : state) {
    player.rootMovie->GotoFrameAndStop(2000);
    player.rootMovie->GotoFrameAndStop(1999);
  }
}
BENCHMARK(SeekBackOver2000Frames);

void ReadBitFields(benchmark::State& state) {
  const build::Bytes bytes(1 << 16, 0x5A);
  for (auto _ : state) {
    MovieStream stream(bytes);
    uint32_t sum = 0;
    for (int i = 0; stream.TagBytesLeft() > 0; ++i) sum += stream.ReadUBits(i % 16 + 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ReadBitFields);

}  // namespace
}  // namespace lirra
