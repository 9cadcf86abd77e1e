// Setting a long HTML text, and typing into a long one, with embedded and with system fonts.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

class Page {
 public:
  Page(int version, bool embedded, bool html, bool draw = false) : player({.draw = draw}) {
    build::Movie movie({.version = version, .width = 400, .height = 400});
    const build::Id font = movie.Define(build::Font::Installed("Liberation Sans"));
    movie.Place(1, movie.Define(build::EditText{.bounds = {0, 0, 400, 400},
                                                .font = font,
                                                .embedsFonts = embedded,
                                                .isHtml = html,
                                                .isMultiline = true,
                                                .wrapsWords = true}));
    player.Load(movie.Build());
    player.RunFrames(1);
  }

  DisplayObject& Object() { return *player.rootMovie->displayObject->FirstChild(); }
  TextField& Field() { return *Object().EditText(); }

  std::string Words(int count) {
    std::string text;
    for (; count > 0; --count) {
      for (int letters = 2 + random_() % 7; letters > 0; --letters)
        text += static_cast<char>('a' + random_() % 26);
      text += ' ';
    }
    return text;
  }

  HeadlessPlayer player;

 private:
  std::mt19937 random_;
};

void Set100KbOfHtml(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)), state.range(1), true);
  std::string html;
  while (html.size() < 100'000) {
    html += "<p>" + page.Words(20) + "<u>" + page.Words(3) + "</u><font color='#336699' size='14'>" +
            page.Words(8) + "</font><a href='http://link.invalid/'>" + page.Words(2) + "</a>" +
            page.Words(20) + "</p>";
  }
  for (auto _ : state) {
    page.Field().SetText(html, true);
    page.Field().MarkChanged();
  }
  state.counters["lines"] = page.Field().Storage().LineCount();
}
BENCHMARK(Set100KbOfHtml)
    ->ArgNames({"version", "embedded"})
    ->ArgsProduct({{6, 7, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A key event near the top of the text, without and with the repaint of the whole page that follows it.
void KeystrokeIn10000Lines(benchmark::State& state) {
  constexpr int kLines = 10'000;
  Page page(8, state.range(0), false, state.range(2));
  TextField& field = page.Field();
  while (field.Storage().LineCount() < kLines)
    field.InsertText(page.Words(50) + (state.range(1) ? "" : "\n"), TextSource::Program);
  page.player.SetTextFocus(&page.Object());
  field.SetSelection(100, 100);
  const std::string typed = page.Words(1000);
  size_t next = 0;
  for (auto _ : state) {
    page.player.DispatchButtonKey(KeyEvent::Character(typed[next++ % typed.size()]));
    if (state.range(2)) page.player.RepaintDirtyRects();
  }
}
BENCHMARK(KeystrokeIn10000Lines)
    ->ArgNames({"embedded", "oneParagraph", "repaint"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirra
