// Drawing a page of text in each of the three ways, and what the advanced renderer's caches save.

#include <benchmark/benchmark.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "text/advanced/text_render_state.h"

namespace lirra {
namespace {

enum class Way { SystemFont, Outlines, Advanced };

build::Movie PageOfText(Way way, double size) {
  build::Movie movie({.width = 800, .height = 600});
  const build::Font font = build::Font::Installed("Liberation Sans");
  build::EditText field;
  field.bounds = {0, 0, 800, 600};
  field.font = movie.Define(font);
  field.size = size;
  field.isMultiline = field.wrapsWords = true;
  field.embedsFonts = way != Way::SystemFont;
  field.text.emplace();
  for (int i = 0; i < 100; ++i)
    *field.text += "Pack my box with five dozen liquor jugs, QUICKLY & at $4.50 each. ";
  const build::Id text = movie.Define(field);
  movie.GlyphZones(*field.font, font).RenderText(text, {way == Way::Advanced, 2}).Place(1, text);
  return movie;
}

void DrawPage(benchmark::State& state, Way way, double size, bool coldCaches) {
  HeadlessPlayer player;
  if (!player.Load(PageOfText(way, size).Build()) || !player.RunFrames(1))
    return state.SkipWithError("the movie does not play");
  player.Capture();
  TextRenderState& caches = player.settings.TextState();
  const uint64_t fields = caches.Fields().Insertions();
  const uint64_t images = caches.Images().Insertions();
  for (auto _ : state) {
    if (coldCaches) caches.ClearCaches();
    player.rootMovie->displayObject->FirstChild()->Invalidate();
    benchmark::DoNotOptimize(player.Capture());
  }
  const auto perPage = [](uint64_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["fields_built"] = perPage(caches.Fields().Insertions() - fields);
  state.counters["images_made"] = perPage(caches.Images().Insertions() - images);
}
BENCHMARK_CAPTURE(DrawPage, SystemFont, Way::SystemFont, 12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPage, Outlines, Way::Outlines, 12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPage, AdvancedFirstTime, Way::Advanced, 12, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPage, AdvancedAgain, Way::Advanced, 12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPage, LargeAdvancedFirstTime, Way::Advanced, 36, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPage, LargeAdvancedAgain, Way::Advanced, 36, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirra
