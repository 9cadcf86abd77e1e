// Mixes 32 resampled channels, each under an envelope and a pan. "realtime" is the seconds of sound made in one
// second, and "allocations" counts those of the standard library while mixing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_mixer.h"

namespace {
thread_local int64_t allocationCount = 0;
}

// Out of line, or the compiler takes the pairing of malloc with operator delete for a mistake.
[[gnu::noinline]] void* operator new(size_t size) {
  ++allocationCount;
  void* storage = std::malloc(size);
  if (!storage) std::abort();
  return storage;
}
[[gnu::noinline]] void operator delete(void* storage) noexcept { std::free(storage); }
[[gnu::noinline]] void operator delete(void* storage, size_t) noexcept { std::free(storage); }

namespace lirra {
namespace {

build::Movie Orchestra(uint8_t codec) {
  build::Movie movie;
  build::SoundStart start;
  start.loops = UINT16_MAX;
  start.envelope = {{0, 0x800, 0}, {INT32_MAX, 0, 0x800}};
  for (int i = 0; i < 32; ++i) {
    build::Sound sound = build::Sound::Tone(200 + 30 * i, 1, 16000, 22050 >> i % 3);
    sound.format.codec = codec;  // Any bytes will do for adaptive differential sound.
    movie.PlaySound(movie.Define(sound), start);
  }
  movie.Script("new Sound().setPan(30);");
  return movie;
}

void Mix32Channels(benchmark::State& state, uint8_t codec) {
  HeadlessPlayer player({.draw = false});
  if (!player.Load(Orchestra(codec).Build()) || !player.RunFrames(2) || !player.settings.Mixer().IsOpen())
    return state.SkipWithError("the movie does not sound");
  std::vector<int16_t> output(SoundChannel::Buffer::extent);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = allocationCount;
    player.settings.Mixer().PullOutput(output);
    allocations += allocationCount - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["realtime"] = {double{SoundChannel::kBufferFrames} / AudioOutput::kSampleRate,
                                benchmark::Counter::kIsIterationInvariantRate};
}
BENCHMARK_CAPTURE(Mix32Channels, raw, build::SoundFormat::kRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Mix32Channels, adpcm, build::SoundFormat::kAdpcm)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lirra
