// How the cost of scripts that build large things grows: arrays by push, clips by attachMovie, a string by
// appending, and many long strings. Each run is a process of its own, so that the peak resident size it
// reports is its own; the time is that of the script's call alone.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr const char* kScript = R"(
    #sprite Ball
      #box 1 0 0 4 4 0xFF0000
    #end
    function push(count) {
      var a = [];
      for (var i = 0; i < count; i++) a.push(i);
      return a.length;
    }
    function attach(count) {
      var holder = createEmptyMovieClip("holder", 1);
      for (var i = 0; i < count; i++) holder.attachMovie("Ball", "b" + i, i);
      return count;
    }
    function append(count) {
      var text = "";
      for (var i = 0; i < count; i++) text += "x";
      return text.length;
    }
    // Each string is made of a shared start and a ten-digit number, so that all are distinct.
    function strings(count, size) {
      var start = "", list = [];
      while (start.length < size - 10) start += "abcdefghij";
      start = start.substring(0, size - 10);
      for (var i = 0; i < count; i++) {
        var text = start + (1000000000 + i);
        text.charCodeAt(0);  // Made flat, as any reading of its characters does.
        list.push(text);
      }
      return list.length;
    })";

struct Outcome {
  double seconds = 0;
  double startMb = 0;  // Resident before the call.
  double peakMb = 0;
};

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Calls the script function in a child process. Nothing when the child failed.
std::optional<Outcome> RunInChild(const char* function, int64_t count, int64_t size) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(pipeEnds[0]);
    Outcome outcome;
    {
      TestPlayer player;
      player.PlayScript(kScript);
      player.limits.timeoutDisabled = true;
      ScriptObject& root = *player.rootMovie->scriptObject;
      std::vector<ScriptValue> arguments = {ScriptValue::FromNumber(player.gc, static_cast<double>(count))};
      if (size) arguments.push_back(ScriptValue::FromNumber(player.gc, static_cast<double>(size)));
      outcome.startMb = ResidentMb();
      const auto start = std::chrono::steady_clock::now();
      const ScriptValue result = player.Invoke(root, function, arguments);
      outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!result.IsNumber() || result.AsNumber() != static_cast<double>(count)) _exit(1);
    }
    const bool written = write(pipeEnds[1], &outcome, sizeof outcome) == sizeof outcome;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  Outcome outcome;
  const bool read = ::read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  outcome.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  return outcome;
}

// The counters: peak_MB of the process, and what the call added to it per item.
void Measure(benchmark::State& state, const char* function, int64_t count, int64_t size = 0) {
  for (auto _ : state) {
    const std::optional<Outcome> outcome = RunInChild(function, count, size);
    if (!outcome) return state.SkipWithError("the script failed");
    state.SetIterationTime(outcome->seconds);
    state.counters["peak_MB"] = outcome->peakMb;
    state.counters["bytes_each"] =
        (outcome->peakMb - outcome->startMb) * (1 << 20) / static_cast<double>(count);
    state.counters["ns_each"] = outcome->seconds * 1e9 / static_cast<double>(count);
  }
}

void Growth(benchmark::State& state, const char* function) { Measure(state, function, state.range(0)); }

void GrowthCounts(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count = 1 << 20; count <= 16 << 20; count *= 2) benchmark->Arg(count);
  benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void ClipCounts(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count = 1 << 16; count <= 1 << 20; count *= 2) benchmark->Arg(count);
  benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Growth, push, "push")->Apply(GrowthCounts);
BENCHMARK_CAPTURE(Growth, append, "append")->Apply(GrowthCounts);
BENCHMARK_CAPTURE(Growth, attachMovie, "attach")->Apply(ClipCounts);

void FourMillionPushedIntegers(benchmark::State& state) { Measure(state, "push", 4'000'000); }
BENCHMARK(FourMillionPushedIntegers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// bytes_each against the 2,000 bytes of a string's characters in UTF-16.
void TwoHundredThousandStrings(benchmark::State& state) { Measure(state, "strings", 200'000, 1'000); }
BENCHMARK(TwoHundredThousandStrings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 200 MB of characters in UTF-16, in strings of each size: bytes_each over twice the size should not jump.
void StringsOfSize(benchmark::State& state) {
  Measure(state, "strings", (100 << 20) / state.range(0), state.range(0));
  state.counters["per_utf16_byte"] =
      state.counters["bytes_each"].value / (2.0 * static_cast<double>(state.range(0)));
}
BENCHMARK(StringsOfSize)
    ->Arg(100)
    ->Arg(500)
    ->Arg(990)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Arg(2100)
    ->Arg(4000)
    ->Arg(4100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirra
