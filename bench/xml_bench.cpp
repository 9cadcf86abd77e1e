// Parsing, printing and building XML through its script class. The time for an element should not grow with
// their number.
#include <benchmark/benchmark.h>

#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr const char* kXmlScript = R"(
    function prepare(count) {
      var items = [];
      for (var i = 0; i < count; i++) items.push('<item n="' + i + '">a &amp; b</item>');
      text = "<list>" + items.join("") + "</list>";
      tree = new XML(text);
    }
    function parse() { return new XML(text).status; }
    function print() { return tree.toString().length; }
    function append(count) {
      var built = new XML();
      while (built.childNodes.length < count) built.appendChild(built.createElement("item"));
    })";

void XmlElements(benchmark::State& state, const char* function) {
  TestPlayer player;
  player.PlayScript(kXmlScript);
  ScriptObject& root = *player.rootMovie->scriptObject;
  const ScriptValue count = ScriptValue::FromInt(player.gc, state.range(0));
  player.Invoke(root, "prepare", {count});
  for (auto _ : state) player.Invoke(root, function, {count});
  if (!player.warnings.empty()) state.SkipWithError(player.warnings.front().c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ElementCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(XmlElements, parse, "parse")->Apply(ElementCounts);
BENCHMARK_CAPTURE(XmlElements, print, "print")->Apply(ElementCounts);
BENCHMARK_CAPTURE(XmlElements, append, "append")->Apply(ElementCounts);

}  // namespace
}  // namespace lirra
