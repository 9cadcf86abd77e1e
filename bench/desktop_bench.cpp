// The real program on a virtual desktop: how soon it shows a movie, what it costs to keep one on the screen,
// and how well it keeps time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "cuec/movie_source.h"
#include "host/desktop/virtual_desktop.h"

namespace lirra {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr uint32_t kBackground = 0x336699;
constexpr auto kWatchedFor = std::chrono::seconds(5);

std::string SmallMovie(int64_t rate) {
  return "#rate " + std::to_string(rate) + "\n#background 0x336699\n#box 1 200 200 300 300 0xFF0000\nstop();\n";
}

double SecondsSince(WallClock::time_point start) { return std::chrono::duration<double>(WallClock::now() - start).count(); }

double ProcessorSeconds(pid_t process) {
  clockid_t clock{};
  timespec time{};
  clock_getcpuclockid(process, &clock);
  clock_gettime(clock, &time);
  return time.tv_sec + time.tv_nsec * 1e-9;
}

double ResidentMegabytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string word; status >> word;) {
    if (double kilobytes = 0; word == "VmRSS:" && status >> kilobytes) return kilobytes / 1024;
  }
  return 0;
}

// From starting the process to the movie's pixels being on the screen.
void FirstFrame(benchmark::State& state) {
  VirtualDesktop desktop;
  const std::string movie = desktop.WriteFile("movie.lrm", cue::CompileMovie({"script", SmallMovie(12)}));
  for (auto _ : state) {
    const auto start = WallClock::now();
    desktop.Spawn({movie});
    if (!desktop.AwaitPixel(100, 100, kBackground)) state.SkipWithError("no picture");
    state.SetIterationTime(SecondsSince(start));
    desktop.Keys({"ctrl+q"});
    desktop.AwaitExit();
    desktop.Await([&] { return desktop.Pixel(100, 100) != kBackground; });
  }
}
BENCHMARK(FirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// By frame rate.
void StoppedMovie(benchmark::State& state) {
  VirtualDesktop desktop;
  desktop.PlayScript(SmallMovie(state.range(0)));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto _ : state) {
    const auto start = WallClock::now();
    const double before = ProcessorSeconds(desktop.PlayerId());
    std::this_thread::sleep_for(kWatchedFor);
    state.counters["percent_of_a_core"] = 100 * (ProcessorSeconds(desktop.PlayerId()) - before) / SecondsSince(start);
    state.counters["resident_MB"] = ResidentMegabytes(desktop.PlayerId());
  }
}
BENCHMARK(StoppedMovie)->Arg(12)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void FrameRate(benchmark::State& state) {
  VirtualDesktop desktop;
  for (auto _ : state) {
    desktop.PlayScript(SmallMovie(state.range(0)) + R"(
      var frames = 0, start;
      onEnterFrame = function () {
        if (getTimer() < 1000) { start = getTimer(); return; }
        ++frames;
        if (getTimer() - start >= 4000) trace(frames * 1000 / (getTimer() - start));
      };)");
    state.counters["frames_a_second"] = std::stod(desktop.TakeTrace(1));
  }
}
BENCHMARK(FrameRate)->Arg(12)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace lirra
