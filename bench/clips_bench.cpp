// Making clips and drawing into them from a script. The time for a clip or a segment should not grow with
// their number.
#include <benchmark/benchmark.h>

#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr const char* kClipScript = R"(
    #sprite Ball
      #box 1 0 0 4 4 0xFF0000
    #end
    function attach(count) {
      var holder = createEmptyMovieClip("holder", 1);
      for (var i = 0; i < count; i++) holder.attachMovie("Ball", "b" + i, i);
      holder.removeMovieClip();
    }
    function attachOnTop(count) {
      var holder = createEmptyMovieClip("holder", 1);
      for (var i = 0; i < count; i++) holder.attachMovie("Ball", "b" + i, holder.getNextHighestDepth());
      holder.removeMovieClip();
    }
    function draw(count) {
      var sketch = createEmptyMovieClip("sketch", 2);
      sketch.lineStyle(1, 0x0000FF);
      for (var i = 0; i < count; i++) sketch.lineTo(i % 500, (i * 7) % 400);
    })";

void ScriptedClips(benchmark::State& state, const char* function, bool render) {
  TestPlayer player;
  player.PlayScript(kClipScript);
  ScriptObject& root = *player.rootMovie->scriptObject;
  const ScriptValue count = ScriptValue::FromInt(player.gc, state.range(0));
  for (auto _ : state) {
    player.Invoke(root, function, {count});
    if (render) player.RunFrames(1);
  }
  if (!player.warnings.empty()) state.SkipWithError(player.warnings.front().c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CallCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ScriptedClips, attachMovie, "attach", false)->Apply(CallCounts);
BENCHMARK_CAPTURE(ScriptedClips, attachMovieOnTop, "attachOnTop", false)->Apply(CallCounts);
BENCHMARK_CAPTURE(ScriptedClips, lineTo, "draw", false)->Apply(CallCounts);
BENCHMARK_CAPTURE(ScriptedClips, lineToAndRender, "draw", true)->Apply(CallCounts);

}  // namespace
}  // namespace lirra
