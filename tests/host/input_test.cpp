// The real program: keys, the mouse and the clipboard.

#include <gtest/gtest.h>

#include "host/desktop/virtual_desktop.h"

namespace lirra {
namespace {

const std::string kKeyLogger = R"(
  Key.addListener({onKeyDown: function () { trace("down " + Key.getCode() + " " + Key.getAscii()); },
                   onKeyUp: function () { trace("up " + Key.getCode()); }});)";

// A field that takes typing at the top of the stage, and a link below it. F2 traces what was typed.
build::Movie FieldMovie() {
  build::Movie movie({.width = 300, .height = 200, .usesNetwork = true});
  movie.Place(1,
              movie.Define(build::EditText{
                  .bounds = {10, 10, 210, 70}, .variable = "typed", .isMultiline = true, .hasBorder = true}));
  movie.Place(2, movie.Define(build::EditText{
                     .bounds = {10, 100, 210, 130},
                     .text = "<a href='http://example.invalid/page'>a link that is long enough</a>",
                     .isHtml = true,
                     .isReadOnly = true}));
  movie.Script(
      "Key.addListener({onKeyDown: function () { if (Key.getCode() == 113) trace(escape(typed)); }});");
  return movie;
}

TEST(Input, KeysReachScriptsWithTheirVirtualKeys) {
  VirtualDesktop desktop;
  desktop.PlayScript(kKeyLogger);
  const std::pair<std::string, std::string> cases[] = {
      {"a", "down 65 97\nup 65\n"},
      {"Left", "down 37 0\nup 37\n"},
      {"Tab", "down 9 9\nup 9\n"},
      {"F3", "down 114 0\nup 114\n"},
      {"semicolon", "down 186 59\nup 186\n"},
      {"KP_Add", "down 107 43\nup 107\n"},
  };
  for (const auto& [key, expected] : cases) {
    desktop.Keys({key});
    EXPECT_EQ(desktop.TakeTrace(2), expected) << key;
  }
  // Keys that overlap each go up, as what they went down as.
  desktop.Run({"xdotool", "keydown", "Shift_L", "keydown", "10", "keyup", "Shift_L", "keyup", "10"});
  EXPECT_EQ(desktop.TakeTrace(4), "down 16 0\ndown 49 33\nup 16\nup 49\n");
}

TEST(Input, ScriptsReadHeldKeysAndLocks) {
  VirtualDesktop desktop;
  desktop.PlayScript(
      "onMouseDown = function () { trace([Key.isDown(32), Key.isDown(1), Key.isToggled(20)]); };");
  desktop.Run({"xdotool", "key", "Caps_Lock", "keydown", "space"});
  desktop.Click(10, 10);
  desktop.Run({"xdotool", "keyup", "space", "key", "Caps_Lock"});
  desktop.Click(10, 10);
  EXPECT_EQ(desktop.TakeTrace(2), "true,true,true\nfalse,true,false\n");
}

TEST(Input, AMovieThatTrapsAllKeysGetsTheShortcuts) {
  VirtualDesktop desktop;
  desktop.PlayScript(kKeyLogger + R"(#frame
    getURL("PXCommand:trapallkeys", "true");
    #frame
    stop(); trace("ready");)");
  ASSERT_EQ(desktop.TakeTrace(1), "ready\n");
  desktop.Keys({"ctrl+q"});
  EXPECT_EQ(desktop.TakeTrace(2), "down 17 0\ndown 81 113\n");
}

TEST(Input, TheMouseDrivesButtonsAndTheWheel) {
  VirtualDesktop desktop;
  desktop.PlayScript(R"(#stage 300 200
    #sprite Pad
      #box 1 0 0 300 100 0x808080
    #end
    #place 1 Pad as pad
    for (var name in {RollOver: 1, RollOut: 1, Press: 1, Release: 1, DragOut: 1, ReleaseOutside: 1}) report(name);
    function report(name) { pad["on" + name] = function () { trace(name); }; }
    Mouse.addListener({onMouseWheel: function (lines) { trace(lines); }});)");
  desktop.Click(50, 50);
  EXPECT_EQ(desktop.TakeTrace(3), "RollOver\nPress\nRelease\n");
  desktop.Click(50, 50, 5);
  desktop.Click(50, 50, 4);
  EXPECT_EQ(desktop.TakeTrace(2), "-3\n3\n");
  desktop.MoveMouse(600, 50);
  EXPECT_EQ(desktop.TakeTrace(1), "RollOut\n");

  // A press holds on to the mouse beyond the window.
  desktop.MoveMouse(60, 50);
  desktop.Run({"xdotool", "mousedown", "1", "mousemove", "600", "600", "mouseup", "1"});
  EXPECT_EQ(desktop.TakeTrace(4), "RollOver\nPress\nDragOut\nReleaseOutside\n");
}

TEST(Input, AFieldTakesTypingAndSharesTheClipboard) {
  VirtualDesktop desktop;
  desktop.Play(FieldMovie());
  desktop.Click(50, 20);
  desktop.Type("Hi!x");
  desktop.Keys({"BackSpace", "Return", "F2"});
  EXPECT_EQ(desktop.TakeTrace(1), "Hi%21%0D\n");

  desktop.Run({"xclip", "-selection", "clipboard", desktop.WriteFile("copied.txt", "ж\r\nb")});
  desktop.OpenContextMenu(50, 20);
  desktop.Screenshot("menu-edit");
  desktop.Keys({"a"});
  desktop.OpenContextMenu(15, 15);
  desktop.Keys({"p", "F2"});
  EXPECT_EQ(desktop.TakeTrace(1), "%D0%B6%0Db\n");

  desktop.Keys({"ctrl+a", "ctrl+x", "F2"});
  EXPECT_EQ(desktop.TakeTrace(1), "\n");
  EXPECT_EQ(desktop.Run({"xclip", "-o", "-selection", "clipboard"}), "ж\nb");
}

TEST(Input, ALinkHasAMenuOfItsOwn) {
  VirtualDesktop desktop;
  desktop.Play(FieldMovie());
  desktop.OpenContextMenu(30, 110);
  desktop.Screenshot("menu-link");
  desktop.Keys({"c"});
  EXPECT_TRUE(desktop.Await([&] {
    return desktop.Run({"xclip", "-o", "-selection", "clipboard"}) == "http://example.invalid/page";
  }));
  desktop.OpenContextMenu(31, 110);
  desktop.Keys({"o"});
  EXPECT_TRUE(
      desktop.Await([&] { return desktop.BrowserLog() == "xdg-open [http://example.invalid/page]\n"; }));
}

}  // namespace
}  // namespace lirra
