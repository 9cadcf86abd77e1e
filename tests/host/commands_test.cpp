// The real program: menus, host commands and the dialogs that a movie causes.

#include <gmock/gmock.h>

#include <QRect>
#include <filesystem>

#include "cuec/movie_source.h"
#include "host/desktop/virtual_desktop.h"

namespace lirra {
namespace {

// Where a dialog stands over the white stage below the menu bar, as the screen shows it.
QRect FramedDialogOn(VirtualDesktop& desktop, Point window, int menuHeight) {
  QRect found;
  for (int y = menuHeight; y < window.y; ++y) {
    for (int x = 0; x < window.x; ++x) {
      if (desktop.Pixel(x, y) != 0xFFFFFF) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

TEST(Commands, SteerTheMovieFromTheMenuBarAndItsShortcuts) {
  VirtualDesktop desktop;
  desktop.PlayScript("#rate 30\ntrace(1); stop();\n#frame\ntrace(2);\n#frame\ntrace(3);");
  desktop.Keys({"ctrl+Right", "ctrl+Right", "ctrl+Left", "ctrl+r"});
  EXPECT_EQ(desktop.TakeTrace(5), "1\n2\n3\n2\n1\n");
  desktop.Keys({"ctrl+Return"});
  EXPECT_EQ(desktop.TakeTrace(3), "2\n3\n1\n");

  // Without the loop it rests on its last frame, from which a step back leads to the second.
  desktop.OpenMenu('c');
  desktop.Screenshot("menu-control");
  desktop.Keys({"l", "ctrl+Return"});
  EXPECT_EQ(desktop.TakeTrace(2), "2\n3\n");
  desktop.OpenMenu('c');
  desktop.Keys({"b"});
  EXPECT_EQ(desktop.TakeTrace(1), "2\n");

  desktop.OpenMenu('h');
  desktop.Keys({"Return"});
  ASSERT_TRUE(desktop.AwaitDialog(desktop.kMainTitle));
  desktop.Screenshot("about");
  desktop.Keys({"Return"});
  EXPECT_TRUE(desktop.AwaitMainWindow());
}

TEST(Commands, ZoomAndSetTheQuality) {
  VirtualDesktop desktop;
  desktop.PlayScript(R"(#stage 400 200
    #box 1 0 0 100 50 0xFF0000
    onMouseDown = function () { trace(_quality); };)");
  desktop.OpenContextMenu(20, 20);
  desktop.Keys({"Down", "Return"});
  EXPECT_TRUE(desktop.AwaitPixel(190, 90, 0xFF0000));
  desktop.OpenMenu('v');
  desktop.Screenshot("menu-view");
  desktop.Keys({"a"});
  EXPECT_TRUE(desktop.AwaitPixel(190, 90, 0xFFFFFF));

  desktop.OpenContextMenu(20, 20);
  desktop.Keys({"q", "l"});
  desktop.Click(10, 10);
  desktop.Keys({"ctrl+h"});
  desktop.Click(10, 10);
  EXPECT_EQ(desktop.TakeTrace(2), "LOW\nHIGH\n");
}

TEST(Commands, RunTheMoviesOwnMenuItems) {
  VirtualDesktop desktop;
  desktop.PlayScript(R"(
    menu = new ContextMenu();
    function chosen(clip, item) { trace(clip + " " + item.caption); }
    menu.customItems = [new ContextMenuItem("One", chosen), new ContextMenuItem("cut", chosen),
                        new ContextMenuItem("Hidden", chosen, false, true, false),
                        new ContextMenuItem("Two", chosen, true), new ContextMenuItem("Three", chosen),
                        new ContextMenuItem("Greyed", chosen, false, false)];
    stop();
    #frame)");
  std::vector<std::string> keys{"Return"};
  for (const std::string caption : {"One", "Two", "Three"}) {
    desktop.OpenContextMenu(100, 20);
    desktop.Screenshot("menu-stage");
    keys.insert(keys.begin(), "Down");
    desktop.Keys(keys);
    EXPECT_EQ(desktop.TakeTrace(1), "_level0 " + caption + "\n");
  }
}

TEST(Commands, ScaleHideTheMenuBarAndQuit) {
  VirtualDesktop desktop;
  desktop.PlayScript(R"(#stage 300 200
    #background 0x00FF00
    var steps = [["allowscale", "false"], ["allowscale", "2"], ["showmenu", "false"], ["quit", ""]];
    onMouseDown = function () { var step = steps.shift(); getURL("PXCommand:" + step[0], step[1]); };
    var mode = Stage.scaleMode;
    onEnterFrame = function () { if (mode != Stage.scaleMode) trace(mode = Stage.scaleMode); };)");
  for (const std::string mode : {"noScale\n", "showAll\n"}) {
    desktop.Click(50, 50);
    EXPECT_EQ(desktop.TakeTrace(1), mode);
  }
  desktop.Click(50, 50);
  EXPECT_TRUE(desktop.AwaitPixel(5, -desktop.stageTop, 0x00FF00));
  desktop.Click(50, 50);
  EXPECT_EQ(desktop.AwaitExit(), 0);
}

TEST(Commands, StartOnlyProgramsOfTheCompanionFolder) {
  namespace fs = std::filesystem;
  VirtualDesktop desktop;
  const std::string script = "#!/bin/sh\necho \"$(basename \"$0\") in $(basename \"$PWD\")\" >>'" +
                             desktop.PathOf("ran.txt") + "'\n";
  for (const char* name :
       {"kit/pxcommand/tool_1.sh", "kit/pxcommand/a/b", "kit/pxcommand/a b", "kit/outside"}) {
    fs::permissions(desktop.WriteFile(name, script), fs::perms::owner_all);
  }
  fs::copy_file(desktop.program, desktop.PathOf("kit/player"));
  desktop.program = desktop.PathOf("kit/player");
  desktop.PlayScript(R"(
    var names = ["a/b", "a b", "../outside", "..", "", "a", "tool_1.sh"];
    onEnterFrame = function () { if (names.length) getURL("PXCommand:exec", names.shift()); };)");
  desktop.Await([&] { return desktop.ReadFile("ran.txt").find("tool") != std::string::npos; });
  EXPECT_EQ(desktop.ReadFile("ran.txt"), "tool_1.sh in pxcommand\n");
}

TEST(Commands, GiveTheBrowserAUrlAsOneArgument) {
  VirtualDesktop desktop;
  desktop.PlayScript("#network\ngetURL('http://example.invalid/a b\" --x $(id)', '_blank');");
  desktop.Await([&] { return !desktop.BrowserLog().empty(); });
  EXPECT_EQ(desktop.BrowserLog(), "xdg-open [http://example.invalid/a b%22 --x $(id)]\n");
}

TEST(Commands, AskAboutASlowScriptUntilItIsAborted) {
  VirtualDesktop desktop;
  desktop.PlayScript("#limits 64 1\nonMouseDown = function () { trace('busy'); while (true) {} };");
  desktop.Click(50, 50);
  ASSERT_TRUE(desktop.AwaitDialog(desktop.kMainTitle));
  desktop.Screenshot("slow-script");
  const std::string first = desktop.Run({"xdotool", "getactivewindow"});
  desktop.Keys({"alt+n"});
  ASSERT_TRUE(desktop.Await([&] { return desktop.Run({"xdotool", "getactivewindow"}) != first; }));
  ASSERT_TRUE(desktop.AwaitDialog(desktop.kMainTitle));
  desktop.Keys({"alt+y"});
  ASSERT_TRUE(desktop.AwaitMainWindow());
  desktop.Keys({"ctrl+q"});
  EXPECT_EQ(desktop.AwaitExit(), 0);
}

TEST(Commands, WarnOfAnOldLocalMovieThatReachesForTheNetwork) {
  VirtualDesktop desktop;
  const std::string source =
      "#version 7\nonMouseDown = function () { loadVariables('http://a.b.example.invalid/x', '/'); };";
  desktop.Launch(
      {desktop.WriteFile("a folder with a long name/and another one that is even longer/old <b>.lrm",
                         cue::CompileMovie({"script", source}))});
  desktop.Click(100, 100);
  ASSERT_TRUE(desktop.AwaitDialog("Lirra Player Wanderly Security"));
  desktop.Screenshot("security");
  // Centred on the player, but for half of the title bar, which the window manager adds.
  const Point window = desktop.WindowSize();
  const QRect dialog = FramedDialogOn(desktop, window, 24);
  EXPECT_NEAR(dialog.center().x(), window.x / 2, 3);
  EXPECT_NEAR(dialog.center().y(), window.y / 2, 12);
  desktop.Keys({"alt+s"});
  desktop.Await([&] { return !desktop.BrowserLog().empty(); });
  EXPECT_THAT(desktop.BrowserLog(), testing::EndsWith("/settings/help/local_security_en_user]\n"));
}

}  // namespace
}  // namespace lirra
