// The same programs in the player, in Duktape, in Lua 5.4 and in `node --jitless` (when node is on the PATH),
// timed in CPU time with each interpreter's start-up left out, and then the ratios of our time to each
// peer's.
//
// Every program defines run(), whose result all must agree on. The Lua text follows the script's algorithm
// step for step, in that language's own idiom: a global function stays global, a method call stays a call.
//
// node runs as a child: it loads the program, runs it once to warm up, then times its runs with its own CPU
// clock, so that its start-up is not counted. Its time is that of the whole process, its helper threads
// included.

#include <benchmark/benchmark.h>
#include <duktape.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"

extern char** environ;

namespace lirra {
namespace {

struct Program {
  const char* name;
  const char* script;  // for the player, Duktape and node
  const char* lua;
  double result;
};

constexpr Program kPrograms[] = {
    {"IntegerLoop", R"(function run() {
       var sum = 0;
       for (var i = 0; i < 3000000; i++) sum = (sum + i) % 1000003;
       return sum;
     })",
     R"(function run()
       local sum = 0
       for i = 0, 2999999 do sum = (sum + i) % 1000003 end
       return sum
     end)",
     45},
    {"Fib29", R"(function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
     function run() { return fib(29); })",
     R"(function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
     function run() return fib(29) end)",
     514229},
    {"FreshObjectMembers", R"(function run() {
       var sum = 0;
       for (var i = 0; i < 300000; i++) {
         var o = {a: i, b: 2, c: 3};
         o.d = o.a + o.b;
         sum = (sum + o.d * o.c) % 1000003;
       }
       return sum;
     })",
     R"(function run()
       local sum = 0
       for i = 0, 299999 do
         local o = {a = i, b = 2, c = 3}
         o.d = o.a + o.b
         sum = (sum + o.d * o.c) % 1000003
       end
       return sum
     end)",
     945000},
    {"ArrayPushJoin", R"(function run() {
       var total = 0;
       for (var r = 0; r < 20; r++) {
         var a = [];
         for (var i = 0; i < 10000; i++) a.push(i);
         total += a.join(",").length;
       }
       return total;
     })",
     R"(function run()
       local total = 0
       for r = 0, 19 do
         local a = {}
         for i = 0, 9999 do table.insert(a, i) end
         total = total + #table.concat(a, ",")
       end
       return total
     end)",
     977780},
    {"StringConcatSplitJoin", R"(function run() {
       var total = 0;
       for (var r = 0; r < 200; r++) {
         var s = "";
         for (var i = 0; i < 200; i++) s += "w" + i + " ";
         var parts = s.split(" ");
         total += parts.length + parts.join("-").length;
       }
       return total;
     })",
     R"(function split(s, separator)
       local parts, from = {}, 1
       while true do
         local at = string.find(s, separator, from, true)
         if not at then break end
         table.insert(parts, string.sub(s, from, at - 1))
         from = at + #separator
       end
       table.insert(parts, string.sub(s, from))
       return parts
     end
     function run()
       local total = 0
       for r = 0, 199 do
         local s = ""
         for i = 0, 199 do s = s .. "w" .. i .. " " end
         local parts = split(s, " ")
         total = total + #parts + #table.concat(parts, "-")
       end
       return total
     end)",
     218200},
    {"PrototypeMethods", R"(function Vec(x, y) { this.x = x; this.y = y; }
     Vec.prototype.add = function (o) { return new Vec(this.x + o.x, this.y + o.y); };
     Vec.prototype.dot = function (o) { return this.x * o.x + this.y * o.y; };
     function run() {
       var acc = new Vec(0, 0), step = new Vec(1, 2), sum = 0;
       for (var i = 0; i < 200000; i++) {
         acc = acc.add(step);
         sum = (sum + acc.dot(step)) % 1000003;
       }
       return sum;
     })",
     R"(Vec = {}
     Vec.__index = Vec
     function Vec.new(x, y) return setmetatable({x = x, y = y}, Vec) end
     function Vec:add(o) return Vec.new(self.x + o.x, self.y + o.y) end
     function Vec:dot(o) return self.x * o.x + self.y * o.y end
     function run()
       local acc, step, sum = Vec.new(0, 0), Vec.new(1, 2), 0
       for i = 0, 199999 do
         acc = acc:add(step)
         sum = (sum + acc:dot(step)) % 1000003
       end
       return sum
     end)",
     200000},
    {"ClosuresNestedCalls", R"(function makeAdder(n) { return function (x) { return x + n; }; }
     function twice(f, x) { return f(f(x)); }
     function run() {
       var sum = 0;
       for (var i = 0; i < 200000; i++) {
         var add = makeAdder(i & 15);
         sum = (sum + twice(add, i)) % 1000003;
       }
       return sum;
     })",
     R"(function makeAdder(n) return function(x) return x + n end end
     function twice(f, x) return f(f(x)) end
     function run()
       local sum = 0
       for i = 0, 199999 do
         local add = makeAdder(i & 15)
         sum = (sum + twice(add, i)) % 1000003
       end
       return sum
     end)",
     839994},
    {"SortWithCompare", R"(function run() {
       var a = [], seed = 12345;
       for (var i = 0; i < 100000; i++) {
         seed = (seed * 16807) % 2147483647;
         a.push(seed % 100000);
       }
       a.sort(function (x, y) { return x - y; });
       return a[0] + a[50000] + a[99999];
     })",
     R"(function run()
       local a, seed = {}, 12345
       for i = 0, 99999 do
         seed = (seed * 16807) % 2147483647
         table.insert(a, seed % 100000)
       end
       table.sort(a, function(x, y) return x < y end)
       return a[1] + a[50001] + a[100000]
     end)",
     149953},
    {"TenPropertyObjects", R"(function run() {
       var sum = 0;
       for (var i = 0; i < 100000; i++) {
         var o = {p0: i, p1: 1, p2: 2, p3: 3, p4: 4, p5: 5, p6: 6, p7: 7, p8: 8, p9: 9};
         sum = (sum + o.p0 + o.p1 + o.p2 + o.p3 + o.p4 + o.p5 + o.p6 + o.p7 + o.p8 + o.p9) % 1000003;
       }
       return sum;
     })",
     R"(function run()
       local sum = 0
       for i = 0, 99999 do
         local o = {p0 = i, p1 = 1, p2 = 2, p3 = 3, p4 = 4, p5 = 5, p6 = 6, p7 = 7, p8 = 8, p9 = 9}
         sum = (sum + o.p0 + o.p1 + o.p2 + o.p3 + o.p4 + o.p5 + o.p6 + o.p7 + o.p8 + o.p9) % 1000003
       end
       return sum
     end)",
     434988},
    // Lua's integers are 64 bits wide, so its version keeps the word to 32 bits by hand.
    {"XorshiftBits", R"(function run() {
       var x = 123456789, sum = 0;
       for (var i = 0; i < 1000000; i++) {
         x ^= x << 13;
         x ^= x >>> 17;
         x ^= x << 5;
         sum = (sum + (x & 1023)) % 1000003;
       }
       return sum;
     })",
     R"(function run()
       local x, sum = 123456789, 0
       for i = 0, 999999 do
         x = (x ~ (x << 13)) & 0xffffffff
         x = x ~ (x >> 17)
         x = (x ~ (x << 5)) & 0xffffffff
         sum = (sum + (x & 1023)) % 1000003
       end
       return sum
     end)",
     31852},
    {"FractionLoop", R"(function run() {
       var x = 0, sum = 0;
       for (var i = 0; i < 1000000; i++) { x = x * 0.75 + 0.5; sum += x; }
       return Math.floor(sum);
     })",
     R"(function run()
       local x, sum = 0, 0
       for i = 0, 999999 do x = x * 0.75 + 0.5; sum = sum + x end
       return math.floor(sum)
     end)",
     1999994},
    // Clips moved by fractional speeds, as animation scripts do.
    {"FractionalMembers", R"(function run() {
       var particles = [], sum = 0;
       for (var i = 0; i < 100; i++) particles.push({x: i * 0.5, y: 0, vx: 0.25 + i * 0.01, vy: -1.5});
       for (var step = 0; step < 2000; step++) {
         for (var k = 0; k < 100; k++) {
           var p = particles[k];
           p.vy = p.vy + 0.05;
           p.x = p.x + p.vx;
           p.y = p.y + p.vy;
           if (p.y > 100) { p.y = 100; p.vy = -p.vy * 0.8; }
         }
       }
       for (k = 0; k < 100; k++) sum += particles[k].x + particles[k].y;
       return Math.floor(sum);
     })",
     R"(function run()
       local particles, sum = {}, 0
       for i = 0, 99 do table.insert(particles, {x = i * 0.5, y = 0, vx = 0.25 + i * 0.01, vy = -1.5}) end
       for step = 0, 1999 do
         for k = 1, 100 do
           local p = particles[k]
           p.vy = p.vy + 0.05
           p.x = p.x + p.vx
           p.y = p.y + p.vy
           if p.y > 100 then p.y = 100; p.vy = -p.vy * 0.8 end
         end
       end
       for k = 1, 100 do sum = sum + particles[k].x + particles[k].y end
       return math.floor(sum)
     end)",
     161474},
    {"ForInProperties", R"(function run() {
       var o = {}, sum = 0;
       for (var k = 0; k < 20; k++) o["k" + k] = k;
       for (var r = 0; r < 20000; r++) {
         for (var p in o) sum += o[p];
       }
       return sum;
     })",
     R"(function run()
       local o, sum = {}, 0
       for k = 0, 19 do o["k" .. k] = k end
       for r = 0, 19999 do
         for p in pairs(o) do sum = sum + o[p] end
       end
       return sum
     end)",
     3800000},
    {"MathCalls", R"(function run() {
       var sum = 0;
       for (var i = 0; i < 500000; i++) sum += Math.floor(Math.sqrt(i)) + Math.abs(i - 250000) % 7;
       return sum;
     })",
     R"(function run()
       local sum = 0
       for i = 0, 499999 do sum = sum + math.floor(math.sqrt(i)) + math.abs(i - 250000) % 7 end
       return sum
     end)",
     236952202},
};

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool Agrees(const Program& program, double result) { return result == program.result; }

void SkipWithWrongResult(benchmark::State& state, double result) {
  state.SkipWithError(("wrong result " + std::to_string(result)).c_str());
}

void RunInPlayer(benchmark::State& state, const Program& program) {
  HeadlessPlayer player({.draw = false});
  build::Movie movie;
  movie.Script(program.script);
  if (!player.Load(movie.Build())) return state.SkipWithError("the movie does not play");
  player.limits.timeoutDisabled = true;
  player.RunFrames();
  for (auto _ : state) {
    const double start = CpuSeconds();
    const ScriptValue result = player.Invoke(*player.rootMovie->scriptObject, "run");
    state.SetIterationTime(CpuSeconds() - start);
    if (!result.IsNumber()) return state.SkipWithError("no number");
    if (!Agrees(program, result.AsNumber())) return SkipWithWrongResult(state, result.AsNumber());
  }
}

void RunInDuktape(benchmark::State& state, const Program& program) {
  const std::unique_ptr<duk_context, void (*)(duk_context*)> owner(duk_create_heap_default(),
                                                                   duk_destroy_heap);
  duk_context* context = owner.get();
  duk_eval_string_noresult(context, program.script);
  for (auto _ : state) {
    const double start = CpuSeconds();
    duk_get_global_string(context, "run");
    duk_call(context, 0);
    state.SetIterationTime(CpuSeconds() - start);
    if (!Agrees(program, duk_get_number(context, -1)))
      return SkipWithWrongResult(state, duk_get_number(context, -1));
    duk_pop(context);
  }
}

void RunInLua(benchmark::State& state, const Program& program) {
  const std::unique_ptr<lua_State, void (*)(lua_State*)> owner(luaL_newstate(), lua_close);
  lua_State* lua = owner.get();
  luaL_openlibs(lua);
  if (luaL_dostring(lua, program.lua) != LUA_OK) return state.SkipWithError(lua_tostring(lua, -1));
  for (auto _ : state) {
    const double start = CpuSeconds();
    lua_getglobal(lua, "run");
    const int status = lua_pcall(lua, 0, 1, 0);
    state.SetIterationTime(CpuSeconds() - start);
    if (status != LUA_OK) return state.SkipWithError(lua_tostring(lua, -1));
    if (!Agrees(program, lua_tonumber(lua, -1))) return SkipWithWrongResult(state, lua_tonumber(lua, -1));
    lua_pop(lua, 1);
  }
}

bool NodeOnPath() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string paths = path;
  for (size_t start = 0; start <= paths.size();) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string candidate = paths.substr(start, end - start) + "/node";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs the program in a node child and reads back its result and the mean CPU seconds of one run.
bool RunNodeChild(const Program& program, double& result, double& seconds) {
  const std::string source = std::string(program.script) + R"(
    var first = run(), runs = 0, start = process.cpuUsage(), used = 0;
    while (runs < 3 || used < 0.5e6) { if (run() !== first) first = NaN; runs++; used = process.cpuUsage(start).user + process.cpuUsage(start).system; }
    console.log(first + " " + used / runs / 1e6);
  )";
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"node", "--jitless", "-e", source.c_str(), nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, "node", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  std::string output;
  char buffer[256];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, count);
  close(pipe_ends[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(output.c_str(), "%lf %lf", &result, &seconds) == 2;
}

void RunInNode(benchmark::State& state, const Program& program) {
  for (auto _ : state) {
    double result = 0, seconds = 0;
    if (!RunNodeChild(program, result, seconds)) return state.SkipWithError("node did not run the program");
    if (!Agrees(program, result)) return SkipWithWrongResult(state, result);
    state.SetIterationTime(seconds);
  }
}

// Keeps each run's time and, after the last, prints our time over each peer's and their geometric means.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const size_t first = name.find('/'), second = name.find('/', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      seconds_[name.substr(0, first)][name.substr(first + 1, second - first - 1)] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    static constexpr const char* kPeers[] = {"lua", "node", "duktape"};
    std::printf("\n%-24s %12s %12s %12s\n", "ours / peer", "Lua 5.4", "node", "Duktape");
    std::map<std::string, std::pair<double, int>> logs;  // sum of logarithms and count, by peer
    for (const Program& each : kPrograms) {
      const std::string program = each.name;
      if (!seconds_.contains(program)) continue;
      const auto& times = seconds_.at(program);
      const auto ours = times.find("lirra");
      if (ours == times.end()) continue;
      std::printf("%-24s", program.c_str());
      for (const char* peer : kPeers) {
        const auto theirs = times.find(peer);
        if (theirs == times.end() || theirs->second <= 0) {
          std::printf(" %12s", "-");
          continue;
        }
        const double ratio = ours->second / theirs->second;
        std::printf(" %12.2f", ratio);
        logs[peer].first += std::log(ratio);
        logs[peer].second++;
      }
      std::printf("\n");
    }
    std::printf("%-24s", "geometric mean");
    for (const char* peer : kPeers) {
      const auto log = logs.find(peer);
      if (log == logs.end()) {
        std::printf(" %12s", "-");
      } else {
        std::printf(" %12.2f", std::exp(log->second.first / log->second.second));
      }
    }
    std::printf("\n");
  }

 private:
  std::map<std::string, std::map<std::string, double>> seconds_;  // by program, then by engine
};

}  // namespace
}  // namespace lirra

int main(int argc, char** argv) {
  using namespace lirra;
  const bool with_node = NodeOnPath();
  for (const Program& program : kPrograms) {
    const std::string name = program.name;
    const auto add = [&](const char* engine, auto function) {
      return benchmark::RegisterBenchmark((name + "/" + engine).c_str(), function, program)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    };
    add("lirra", RunInPlayer);
    add("lua", RunInLua);
    add("duktape", RunInDuktape);
    if (with_node) add("node", RunInNode)->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  if (!with_node) std::printf("node is not on the PATH: no figures for it\n");
  return 0;
}
