// The real program on a virtual desktop: how soon it shows a movie, what it costs to keep one on the screen,
// and how well it keeps time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "cuec/movie_source.h"
#include "host/desktop/virtual_desktop.h"
#include "support/scripted_server.h"

namespace lirra {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr uint32_t kBackground = 0x336699;
constexpr auto kWatchedFor = std::chrono::seconds(5);

std::string SmallMovie(int64_t rate) {
  return "#rate " + std::to_string(rate) +
         "\n#background 0x336699\n#box 1 200 200 300 300 0xFF0000\nstop();\n";
}

double SecondsSince(WallClock::time_point start) {
  return std::chrono::duration<double>(WallClock::now() - start).count();
}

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

double PercentOfACore(pid_t process) {
  const auto start = WallClock::now();
  const double before = ProcessorSeconds(process);
  std::this_thread::sleep_for(kWatchedFor);
  return 100 * (ProcessorSeconds(process) - before) / SecondsSince(start);
}

// By frame rate.
void StoppedMovie(benchmark::State& state) {
  VirtualDesktop desktop;
  desktop.PlayScript(SmallMovie(state.range(0)));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto _ : state) {
    state.counters["percent_of_a_core"] = PercentOfACore(desktop.PlayerId());
    state.counters["resident_MB"] = ResidentMegabytes(desktop.PlayerId());
  }
}
BENCHMARK(StoppedMovie)->Arg(12)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

// A stopped movie at 30 frames/s, once what it started between frames is over.
enum class Used { Timer, Sound, Load, Socket };

build::Movie MovieThatUsed(Used used, int socketPort, int policyPort) {
  const std::string socket =
      "System.security.loadPolicyFile('xmlsocket://127.0.0.1:" + std::to_string(policyPort) + "');" + R"(
    var socket = new XMLSocket();
    socket.onConnect = function (ok) { if (!ok) trace("refused"); };
    socket.onXML = function (xml) {};
    socket.onClose = function () { trace("done"); };
    socket.connect("127.0.0.1", )" +
      std::to_string(socketPort) + ");";
  const std::string scripts[] = {
      "var ticks = 0, id = setInterval(function () { if (++ticks == 10) { clearInterval(id); trace('done'); "
      "} }, "
      "10);",
      "var sound = new Sound(); sound.attachSound('beep');"
      "sound.onSoundComplete = function () { trace('done'); }; sound.start();",
      "var vars = new LoadVars(); vars.onData = function (text) { trace('done'); }; vars.load('vars.txt');",
      socket,
  };
  build::Movie movie({.width = 400, .height = 400, .frameRate = 30, .usesNetwork = used == Used::Socket});
  movie.Export("beep", movie.Define(build::Sound::Tone(440, 0.2)));
  movie.Script("stop();" + scripts[static_cast<int>(used)]).ShowFrame();
  return movie;
}

void StoppedAfter(benchmark::State& state) {
  const auto used = static_cast<Used>(state.range(0));
  ScriptedServer server([](ServerConnection& peer) { peer.Write({"<a/>\0", 5}); });
  ScriptedServer policy([](ServerConnection& peer) {
    peer.ReadUntil({"\0", 1});
    peer.Write("<cross-domain-policy><allow-access-from domain='*' to-ports='*'/></cross-domain-policy>");
    peer.Write({"\0", 1});
  });
  VirtualDesktop desktop;
  desktop.WriteFile("vars.txt", "a=1");
  desktop.Play(MovieThatUsed(used, server.Port(), policy.Port()));
  if (const std::string trace = desktop.TakeTrace(1); trace != "done\n") state.SkipWithError(trace.c_str());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto _ : state) state.counters["percent_of_a_core"] = PercentOfACore(desktop.PlayerId());
}
BENCHMARK(StoppedAfter)
    ->ArgName("timer_sound_load_socket")
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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
