// The real program: its window, and the ways in which a movie gets into it.

#include <gmock/gmock.h>

#include <chrono>
#include <tuple>

#include "cuec/movie_source.h"
#include "host/desktop/virtual_desktop.h"
#include "platform/platform_paths.h"
#include "support/scripted_server.h"

namespace lirra {
namespace {

// Red in the top left quarter, on blue.
const std::string kQuarterMovie = "#stage 300 200\n#background 0x2040C0\n#box 1 0 0 150 100 0xFF0000\n";
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x2040C0;
constexpr uint32_t kWhite = 0xFFFFFF;

build::Movie MovieOf(const std::string& source) { return cue::CompileMovie({"script", source}); }

constexpr Point kEmptyStage{550, 400};

// The line that says why there is no movie stands across the middle of the stage, dark on light. The window
// may still be taking the size of a stage that the movie asked for.
bool ShowsNotice(VirtualDesktop& desktop, Point stage = kEmptyStage) {
  const Point window = desktop.WindowSize();
  if (window.x != stage.x) return false;
  desktop.stageTop = window.y - stage.y;
  for (int x = 0; x < window.x; ++x) {
    const uint32_t pixel = desktop.Pixel(x, stage.y / 2);
    if ((pixel >> 16) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 3 * 0x60) return true;
  }
  return false;
}

// Each failure is told in the window and as one line of the output.
void ExpectFailureTold(VirtualDesktop& desktop, const std::string& line, Point stage = kEmptyStage) {
  EXPECT_TRUE(desktop.Await([&] { return desktop.PlayerOutput().ends_with('\n'); })) << line;
  EXPECT_THAT(desktop.PlayerOutput(), testing::MatchesRegex("lirra-player: " + line + "\n")) << line;
  EXPECT_TRUE(desktop.Await([&] { return ShowsNotice(desktop, stage); })) << line;
}

std::string Literally(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// With exact edges, so that neither an offset nor resampling passes.
bool ShowsQuarterEndingAt(VirtualDesktop& desktop, int x, int y) {
  return desktop.Await([&] {
    return desktop.Pixel(x - 1, y - 1) == kRed && desktop.Pixel(x, y - 1) == kBlue &&
           desktop.Pixel(x - 1, y) == kBlue;
  });
}

TEST(Window, ShowsAMovieAtItsSizeFollowsResizingAndEndsCleanly) {
  VirtualDesktop desktop;
  desktop.Launch({desktop.WriteFile("my films/grüße 100% #1?.lrm", MovieOf(kQuarterMovie))});
  EXPECT_EQ(desktop.WindowSize().x, 300);
  desktop.stageTop = desktop.WindowSize().y - 200;
  EXPECT_TRUE(ShowsQuarterEndingAt(desktop, 150, 100));
  EXPECT_EQ(desktop.Pixel(0, 0), kRed);
  EXPECT_NE(desktop.Pixel(0, -1), kRed);
  desktop.Screenshot("window");

  desktop.Run({"xdotool", "windowsize", desktop.mainWindow, "600", std::to_string(desktop.stageTop + 400)});
  EXPECT_TRUE(ShowsQuarterEndingAt(desktop, 300, 200));
  desktop.Keys({"ctrl+q"});
  EXPECT_EQ(desktop.AwaitExit(), 0);
  EXPECT_EQ(desktop.PlayerOutput(), "");
}

TEST(Window, IsSharpAndInProportionOnAScaledDisplay) {
  VirtualDesktop desktop;
  desktop.environment.push_back("QT_SCALE_FACTOR=2");
  // The strip is one pixel of the screen wide.
  desktop.PlayScript(kQuarterMovie + R"(#box 2 200 0 200.5 200 0xFFFFFF
    Stage.scaleMode = "noScale";
    onMouseDown = function () { trace([_xmouse, _ymouse, Stage.width, Stage.height]); };)");
  EXPECT_EQ(desktop.WindowSize().x, 600);
  EXPECT_TRUE(ShowsQuarterEndingAt(desktop, 300, 200));
  EXPECT_THAT((std::array{desktop.Pixel(399, 9), desktop.Pixel(400, 9), desktop.Pixel(401, 9)}),
              testing::ElementsAre(kBlue, kWhite, kBlue));
  desktop.Click(100, 60);
  EXPECT_EQ(desktop.TakeTrace(1), "50,30,300,200\n");
}

TEST(Window, NeverPlaysFasterThanTheMovieRate) {
  VirtualDesktop desktop;
  const auto began = std::chrono::steady_clock::now();
  desktop.PlayScript(
      "#rate 20\nvar n = 0; onEnterFrame = function () { if (++n == 20) trace('a second'); };");
  EXPECT_EQ(desktop.TakeTrace(1), "a second\n");
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(950));
}

TEST(Window, RunsShortTimersBetweenTheFramesOfASlowMovie) {
  VirtualDesktop desktop;
  desktop.PlayScript(R"(#rate 0.2
    var frames = 0, calls = 0;
    onEnterFrame = function () { ++frames; };
    onMouseDown = function () {
      calls = 0, before = frames;
      var id = setInterval(function () { if (++calls == 5) { clearInterval(id); trace(frames - before); } }, 10);
    };)");
  // The second time the player has been asleep since the first timer ended.
  for (int round = 0; round < 2; ++round) {
    desktop.Click(50, 50);
    // Asleep from frame to frame, the player would need three at the least.
    EXPECT_THAT(desktop.TakeTrace(1), testing::AnyOf("0\n", "1\n")) << round;
  }
}

TEST(Window, PlaysAMovieFromAUrlAndSaysWhenThereIsNone) {
  ScriptedHttpServer web;
  const build::Bytes movie = MovieOf(kQuarterMovie).Build();
  web.Serve("/movie.lrm", std::string(movie.begin(), movie.end()));
  VirtualDesktop desktop;
  desktop.Launch({web.UrlOf("/movie.lrm")});
  EXPECT_TRUE(desktop.Await([&] { return desktop.WindowSize().x == 300; }));
  EXPECT_TRUE(desktop.AwaitPixel(50, 50, kRed));
  EXPECT_EQ(desktop.PlayerOutput(), "");

  std::string refused;
  {
    const ScriptedHttpServer gone;
    refused = gone.UrlOf("/movie.lrm");
  }
  const std::pair<std::string, std::string> failures[] = {
      {web.UrlOf("/gone.lrm"), "404 - Not found: /gone.lrm"},
      {refused, "Internet connect error, 127.0.0.1"},
  };
  for (const auto& [url, warning] : failures) {
    desktop.Launch({url});
    ExpectFailureTold(desktop, Literally("cannot open " + url + " as a movie: " + warning));
  }
  desktop.Screenshot("not-found");
}

TEST(Window, TakesALongPathWholeAndNoSecondMovie) {
  VirtualDesktop desktop;
  std::string name;
  for (int folder = 0; folder < 12; ++folder) name += "a folder named \"" + std::to_string(folder) + "\"/";
  const std::string movie = desktop.WriteFile(name + "the movie.lrm", MovieOf(kQuarterMovie));
  ASSERT_GT(movie.size(), 260u);
  desktop.Launch({movie});
  EXPECT_TRUE(desktop.AwaitPixel(50, 50, kRed));
  EXPECT_EQ(desktop.PlayerOutput(), "");

  desktop.Spawn({movie, movie});
  EXPECT_EQ(desktop.AwaitExit(), 2);
  EXPECT_EQ(desktop.PlayerOutput(), "usage: lirra-player [MOVIE|URL]\n");
}

TEST(Window, AnswersItsOptionsRefusesOthersAndRemembersNoneOfThem) {
  VirtualDesktop desktop;
  const std::string usage = "usage: lirra-player \\[MOVIE\\|URL\\]\n";
  const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
      {{"--help"}, 0, usage + "(.|\n)*--version(.|\n)*"},
      {{"-h", "movie.lrm"}, 0, usage + "(.|\n)*"},
      {{"--version"}, 0, "lirra-player [0-9]+\\.[0-9]+\\.[0-9]+\n"},
      {{"-x"}, 2, "lirra-player: unknown option -x\n" + usage},
      {{"--frames", "3"}, 2, "lirra-player: unknown option --frames\n" + usage},
  };
  for (const auto& [words, exit, output] : cases) {
    desktop.Spawn(words);
    EXPECT_EQ(desktop.AwaitExit(), exit) << words[0];
    EXPECT_THAT(desktop.PlayerOutput(), testing::MatchesRegex(output)) << words[0];
  }

  desktop.Launch({"--", desktop.WriteFile("-x.lrm", MovieOf(kQuarterMovie))});
  EXPECT_TRUE(desktop.AwaitPixel(50, 50, kRed));
  desktop.Launch({"gopher://127.0.0.1/x"});
  ExpectFailureTold(desktop, "cannot open gopher://127\\.0\\.0\\.1/x: the player does not load gopher: URLs");
  const std::string recent =
      desktop.ReadFile(PlatformPaths::Current().config + "/Corvantine/LirraPlayer.ini");
  EXPECT_THAT(recent, testing::HasSubstr("RecentMovie1=" + desktop.PathOf("-x.lrm")));
  EXPECT_THAT(recent, testing::Not(testing::HasSubstr("RecentMovie2")));
}

TEST(Window, SaysThatThereIsNoDisplayAndWhatPlaysWithoutOne) {
  VirtualDesktop desktop;
  std::erase_if(desktop.environment, [](const std::string& text) { return text.starts_with("DISPLAY="); });
  // Nothing listens there.
  for (const std::string display : {"", "DISPLAY=:59000", "DISPLAY=nothing-here"}) {
    if (!display.empty()) desktop.environment.push_back(display);
    desktop.Spawn({});
    EXPECT_EQ(desktop.AwaitExit(), 1) << display;
    EXPECT_EQ(desktop.PlayerOutput(),
              "lirra-player: there is no display to show the window on\n"
              "lirra-headless plays a movie without one\n");
    if (!display.empty()) desktop.environment.pop_back();
  }
  desktop.Spawn({"--version"});
  EXPECT_EQ(desktop.AwaitExit(), 0);
}

TEST(Window, StaysUsableAfterABadFileAndOpensAnotherFromTheDialog) {
  VirtualDesktop desktop;
  const build::Bytes movie = MovieOf(kQuarterMovie + "trace('good');").Build();
  const std::string good = desktop.WriteFile("good.lrm", movie);
  // Without its last frame's end and the end of the file.
  const std::string cut = desktop.WriteFile("cut.lrm", build::Bytes(movie.begin(), movie.end() - 4));
  const std::pair<std::string, std::string> failures[] = {
      {desktop.PathOf("missing.lrm"), "cannot open \\S*/missing\\.lrm as a movie: there is no such file"},
      {desktop.WriteFile("text.lrm", "This is no movie at all."),
       "cannot open \\S*/text\\.lrm as a movie: Not a known player download type, file:\\S*"},
      {cut, "cannot play \\S*/cut\\.lrm: the file ends before the movie's first frame"},
      {desktop.PathOf(""), "cannot open \\S* as a movie: it is a folder"},
  };
  for (const auto& [bad, line] : failures) {
    desktop.Launch({bad});
    ExpectFailureTold(desktop, line, bad == cut ? Point{300, 200} : kEmptyStage);
  }
  desktop.Screenshot("cut-short");
  desktop.Launch({desktop.PathOf("missing.lrm")});
  ASSERT_TRUE(desktop.Await([&] { return ShowsNotice(desktop); }));
  desktop.stageTop = 0;
  desktop.OpenContextMenu(100, 100);
  desktop.Screenshot("menu-not-loaded");
  desktop.Keys({"Escape", "ctrl+o"});
  ASSERT_TRUE(desktop.AwaitDialog("Open"));
  desktop.Screenshot("open");
  // OK is refused while the field is empty.
  desktop.Keys({"Return", "alt+b"});
  ASSERT_TRUE(desktop.AwaitDialog("Open Movie"));
  desktop.Screenshot("browse");
  desktop.Type(good);
  desktop.Keys({"Return"});
  ASSERT_TRUE(desktop.AwaitDialog("Open"));
  desktop.Keys({"Return"});
  EXPECT_EQ(desktop.TakeTrace(1), "good\n");
  EXPECT_TRUE(desktop.AwaitPixel(50, 50, kRed));
  ASSERT_TRUE(desktop.Await([&] { return desktop.WindowSize().x == 300; }));
  EXPECT_FALSE(ShowsNotice(desktop, {300, 200}));
  EXPECT_TRUE(desktop.AwaitPixel(250, 100, kBlue));

  ASSERT_TRUE(desktop.AwaitMainWindow());
  desktop.Keys({"ctrl+w"});
  EXPECT_TRUE(desktop.AwaitPixel(50, 50, kWhite));
  EXPECT_TRUE(desktop.AwaitPixel(250, 150, kWhite));
}

TEST(Window, OffersTheRecentMoviesAfterARestart) {
  VirtualDesktop desktop;
  int number = 0;
  for (const std::string name : {"salt & pepper", "ünï", "last"}) {
    desktop.Launch({desktop.WriteFile(name + ".lrm", MovieOf("trace(" + std::to_string(++number) + ");"))});
  }
  desktop.Launch();
  desktop.OpenMenu('f');
  desktop.Screenshot("menu-file");
  desktop.Keys({"3"});
  EXPECT_EQ(desktop.TakeTrace(1), "1\n");
  desktop.OpenMenu('f');
  desktop.Keys({"3"});
  EXPECT_EQ(desktop.TakeTrace(1), "2\n");
}

TEST(Window, LeavesFullScreenByItsShortcutWithTheMenuBarAndTheSizeItHad) {
  VirtualDesktop desktop;
  desktop.PlayScript(kQuarterMovie + R"(getURL("pxcommand:FULLSCREEN", "no");
    onMouseDown = function () { getURL("pxcommand:FULLSCREEN", "yes"); };)");
  const Point windowed = desktop.WindowSize();
  const int menuHeight = desktop.stageTop;
  desktop.Click(10, 10);
  ASSERT_TRUE(desktop.AwaitWindowSize(desktop.kScreenSize));
  desktop.stageTop = 0;
  EXPECT_TRUE(desktop.AwaitPixel(500, 370, kRed));
  EXPECT_TRUE(desktop.AwaitPixel(5, 5, kBlue));

  desktop.Keys({"ctrl+f"});
  EXPECT_TRUE(desktop.AwaitWindowSize(windowed));
  desktop.stageTop = menuHeight;
  EXPECT_TRUE(ShowsQuarterEndingAt(desktop, 150, 100));
}

TEST(Window, LeavesFullScreenByEscapeThoughTheMovieTrapsAllKeys) {
  VirtualDesktop desktop;
  desktop.PlayScript(kQuarterMovie + R"(getURL("pxcommand:trapallkeys", "true");
    Key.addListener({onKeyDown: function () { trace(Key.getCode()); }});
    onMouseDown = function () { getURL("pxcommand:fullscreen", "yes"); };)");
  const Point windowed = desktop.WindowSize();
  desktop.Click(10, 10);
  ASSERT_TRUE(desktop.AwaitWindowSize(desktop.kScreenSize));
  desktop.Keys({"Escape"});
  EXPECT_TRUE(desktop.AwaitWindowSize(windowed));
  desktop.Screenshot("after-escape");
  // Out of full screen the key is the movie's again.
  desktop.Keys({"Escape"});
  EXPECT_EQ(desktop.TakeTrace(1), "27\n");
}

TEST(Window, TakesTheSizeOfAMovieThatWasOpenedInFullScreen) {
  VirtualDesktop desktop;
  desktop.WriteFile(
      "next.lrm",
      MovieOf("#stage 400 120\ngetURL('PXCommand:showmenu', '0'); getURL('PXCommand:fullscreen', '');"));
  desktop.PlayScript(kQuarterMovie + "onMouseDown = function () { getURL('next.lrm', '_level0'); };");
  desktop.Keys({"ctrl+f"});
  ASSERT_TRUE(desktop.AwaitWindowSize(desktop.kScreenSize));
  desktop.Click(500, 300);
  EXPECT_TRUE(desktop.AwaitWindowSize({400, 120}));
}

// The first frame runs as the movie's data arrives; the window is painted before the second, which is when
// the field may report its scrolling again. At a high rate the frame timer could come first.
TEST(Window, AFieldMadeInTheFirstFrameReportsTheScrollingOfTheSecond) {
  for (const int rate : {12, 120}) {
    VirtualDesktop desktop;
    desktop.PlayScript("#rate " + std::to_string(rate) + R"(
      var frame = 1;
      createTextField("g", 1, 0, 0, 100, 30);
      g.multiline = true;
      g.text = "a\rb\rc\rd\re\rf\rg";
      g.onScroller = function () { trace("frame " + frame + " scroll " + g.scroll); };
      g.scroll = 2;
      onEnterFrame = function () {
        if (++frame < 4) g.scroll = frame + 1;
      };)");
    EXPECT_EQ(desktop.TakeTrace(3), "frame 1 scroll 2\nframe 2 scroll 3\nframe 3 scroll 4\n") << rate;
  }
}

}  // namespace
}  // namespace lirra
