// What debugging costs scripts. For the cost of the hooks alone, compare the "Detached" figures with those of
// a build that has -DLIRRA_WITHOUT_DEBUGGER_HOOKS among its compiler flags.

#include <benchmark/benchmark.h>

#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/scripted_debugger.h"

namespace lirra {
namespace {

// Each function leans on other hooks: those between actions, around calls, on variables, and on new objects
// and their members.
constexpr char kSource[] = R"(
  function loop() { var sum = 0; for (var i = 0; i < 200000; i++) sum = (sum + i * 3) % 10007; }
  function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
  function calls() { fib(22); }
  function variables() { total = 0; for (k = 0; k < 30000; k++) total += k & 1; }
  function objects() { for (var i = 0; i < 20000; i++) { var p = {x: i, y: 2}; p.x += p.y; } }
  function nothing() {}
)";

void Call(benchmark::State& state, Player& player, const char* function) {
  player.limits.timeoutDisabled = true;
  if (!player.rootMovie->scriptObject->Get(function).IsObject())
    return state.SkipWithError("no such function");
  for (auto _ : state) player.Invoke(*player.rootMovie->scriptObject, function);
}

void Detached(benchmark::State& state, const char* function) {
  TestPlayer player({.draw = false});
  player.PlayScript(kSource);
  Call(state, player, function);
}

// Squelched, so that the interpreter is measured and not the socket. "nothing" is one hand-over to the debug
// worker and back.
void Attached(benchmark::State& state, const char* function) {
  constexpr uint32_t kContinue = 15;
  DebuggedPlayer player({.draw = false});
  player.debugger->options.squelch = true;
  player.Attach(kSource);
  player.Send(kContinue);
  player.Settle();
  Call(state, player, function);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const char* function : {"loop", "calls", "variables", "objects", "nothing"}) {
    for (const auto& [name, run] : {std::pair("Detached/", &Detached), std::pair("Attached/", &Attached)}) {
      benchmark::RegisterBenchmark((name + std::string(function)).c_str(), run, function)
          ->MeasureProcessCPUTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace lirra
