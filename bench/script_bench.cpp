// The same programs in the player and in Duktape. Each defines run(), whose result both must agree on.

#include <benchmark/benchmark.h>
#include <duktape.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

struct Program {
  const char* name;
  const char* source;
  double result;
};

constexpr Program kPrograms[] = {
    {"ArithmeticLoop", R"(function run() {
       var sum = 0;
       for (var i = 0; i < 1000000; i++) sum = (sum + i * 3 + (i & 7)) % 10007;
       return sum;
     })",
     3089},
    {"FractionLoop", R"(function run() {
       var x = 0;
       for (var i = 0; i < 1000000; i++) x = x * 0.5 + 1.25;
       return x;
     })",
     2.5},
    {"RecursiveCalls", R"(function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
     function run() { return fib(25); })",
     75025},
    {"MemberAccess", R"(function Counter() { this.count = 0; this.step = 2; }
     Counter.prototype.scale = 3;
     function run() {
       var c = new Counter();
       for (var i = 0; i < 500000; i++) c.count = c.count + c.step * c.scale;
       return c.count;
     })",
     3000000},
    {"MethodCalls", R"(function Counter() { this.count = 0; }
     Counter.prototype.add = function (n) { this.count += n; };
     function run() {
       var c = new Counter();
       for (var i = 0; i < 300000; i++) c.add(2);
       return c.count;
     })",
     600000},
    {"Arrays", R"(function run() {
       var a = [], sum = 0;
       for (var i = 0; i < 10000; i++) a.push(i);
       for (var pass = 0; pass < 20; pass++) {
         for (i = 0; i < a.length; i++) { sum += a[i] & 1; a[i] = a[i] + 1; }
       }
       return sum;
     })",
     100000},
    {"StringBuilding", R"(function run() {
       var total = 0;
       for (var line = 0; line < 1000; line++) {
         var text = "";
         for (var i = 0; i < 100; i++) text += "item " + i + ", ";
         total += text.indexOf("item 99");
       }
       return total;
     })",
     881000},
    {"ShortLivedObjects", R"(function Point(x, y) { this.x = x; this.y = y; }
     function run() {
       var sum = 0;
       for (var i = 0; i < 100000; i++) { var p = new Point(i, 1), q = {x: p.y, y: 2}; sum += q.x + q.y; }
       return sum;
     })",
     300000},
};

void RunInPlayer(benchmark::State& state, const Program& program) {
  HeadlessPlayer player({.draw = false});
  build::Movie movie;
  movie.Script(program.source);
  if (!player.Load(movie.Build())) return state.SkipWithError("the movie does not play");
  player.limits.timeoutDisabled = true;
  player.RunFrames();
  for (auto _ : state) {
    const ScriptValue result = player.Invoke(*player.rootMovie->scriptObject, "run");
    if (!result.IsNumber() || result.AsNumber() != program.result) return state.SkipWithError("wrong result");
  }
}

void RunInDuktape(benchmark::State& state, const Program& program) {
  const std::unique_ptr<duk_context, void (*)(duk_context*)> owner(duk_create_heap_default(),
                                                                   duk_destroy_heap);
  duk_context* context = owner.get();
  duk_eval_string_noresult(context, program.source);
  for (auto _ : state) {
    duk_get_global_string(context, "run");
    duk_call(context, 0);
    if (duk_get_number(context, -1) != program.result) return state.SkipWithError("wrong result");
    duk_pop(context);
  }
}

// Registered first, since the peak is that of the whole process.
void TenMillionTemporaryObjects(benchmark::State& state) {
  RunInPlayer(state,
              {"", "function run() { for (var i = 0; i < 1e7; i++) var p = {x: i}; return p.x; }", 9999999});
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(TenMillionTemporaryObjects)->Iterations(1)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kRegistered = [] {
  for (const Program& program : kPrograms) {
    const std::string name = program.name;
    benchmark::RegisterBenchmark((name + "/lirra").c_str(), RunInPlayer, program)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/duktape").c_str(), RunInDuktape, program)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace lirra
