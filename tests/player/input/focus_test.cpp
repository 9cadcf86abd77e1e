#include "player/input/input_fixture.h"

namespace lirra {
namespace {

class FocusTest : public InputTest {
 protected:
  std::string Focused() { return player.focus.object ? player.focus.object->Name().ToCString() : "-"; }
  // What has the focus after each of so many taps.
  std::string Visit(SpecialKey key, int taps, bool shift = false) {
    std::string names;
    for (int i = 0; i < taps; ++i) {
      player.TapKey(key, shift);
      names += Focused();
    }
    return names;
  }
};

TEST_F(FocusTest, TabGoesByPositionAndWrapsAround) {
  AddButton("c", 10, 50);
  AddButton("b", 50, 10);
  AddButton("a", 10, 10);
  Start();
  EXPECT_EQ(Visit(SpecialKey::Tab, 4, true), "cbac");
  EXPECT_EQ(Visit(SpecialKey::Tab, 4), "abca");
}

TEST_F(FocusTest, OneTabIndexHidesAllStopsWithoutOne) {
  AddButton("x", 10, 10);
  AddButton("c", 40, 10);
  AddClip("a", 70, 10);
  AddButton("b", 100, 10);
  AddButton("y", 130, 10);
  movie.TabIndex(2, 50).TabIndex(3, 7).TabIndex(4, 7);
  Start();
  EXPECT_EQ(Visit(SpecialKey::Tab, 4), "abca");
  EXPECT_EQ(Visit(SpecialKey::Tab, 3, true), "cba");
}

TEST_F(FocusTest, ScriptsChooseTheStops) {
  AddButton("x", 10, 10);
  AddButton("y", 40, 10);
  AddClip("a", 70, 10);
  AddClip("z", 100, 10);
  const auto holder = [this](const char* name) { return movie.Define(build::Sprite().Place(1, movie.Define(PlainButton()), {.name = name})); };
  Add("open", holder("b"), 10, 50);
  Add("closed", holder("w"), 40, 50);
  Start("x.tabEnabled = false; y._visible = false; a.tabEnabled = true; closed.tabChildren = false;");
  EXPECT_EQ(Visit(SpecialKey::Tab, 3), "aba");
}

TEST_F(FocusTest, TabLeavesTheMovieWhenTheHostAsks) {
  AddButton("a", 10, 10);
  Start();
  FocusExit exit;
  const KeyEvent tab = KeyEvent::Special(SpecialKey::Tab);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(player.DispatchButtonKey(tab, &exit));
    EXPECT_EQ(exit, FocusExit::None);
    EXPECT_FALSE(player.DispatchButtonKey(tab, &exit));
    EXPECT_EQ(exit, FocusExit::Forward);
    EXPECT_EQ(Focused(), "-");
  }
}

TEST_F(FocusTest, FrameFollowsTheFocusUntilTheMouseTakesOver) {
  constexpr uint32_t kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
  AddButton("a", 10, 10);
  AddButton("b", 50, 10);
  AddButton("c", 90, 10);
  Start("b._focusrect = false;");
  player.TapKey(SpecialKey::Tab);
  EXPECT_EQ(player.Pixel(12, 20), kYellow);
  EXPECT_EQ(player.Pixel(13, 20), kOverColor);
  player.SetClipProperty(*Find("a"), ClipProperty::Y, 11);
  EXPECT_EQ(player.Pixel(20, 10), kWhite);
  EXPECT_EQ(player.Pixel(20, 30), kYellow);

  player.MoveMouse(95, 15);
  EXPECT_EQ(player.Pixel(12, 20), kUpColor);
  EXPECT_EQ(Visit(SpecialKey::Tab, 1), "b");
  EXPECT_EQ(player.Pixel(51, 20), kOverColor);
  EXPECT_EQ(Events(), "a.over a.out c.over c.out b.over");
}

TEST_F(FocusTest, ArrowsPreferWhatLiesStraightAhead) {
  AddButton("a", 10, 0);
  AddButton("b", 150, 0);
  AddButton("c", 35, 25);
  AddButton("d", 10, 75);
  Start();
  EXPECT_EQ(Visit(SpecialKey::Right, 1), "-");
  player.TapKey(SpecialKey::Tab);
  EXPECT_EQ(Visit(SpecialKey::Right, 2), "bb");
  EXPECT_EQ(Visit(SpecialKey::Down, 2), "cd");
  EXPECT_EQ(Visit(SpecialKey::Up, 2), "aa");
  EXPECT_EQ(Visit(SpecialKey::Left, 1), "a");
}

TEST_F(FocusTest, EnterClicksAndMovesOnOnlyWhenTheButtonHasGone) {
  AddButton("a", 10, 10);
  AddClip("source", 50, 10);
  AddButton("c", 90, 10);
  Start("__DuplicateClip('source', 'b', 16384); b.onRelease = function () { __RemoveClip('/b'); };");
  player.TapKey(SpecialKey::Tab);
  EXPECT_EQ(Visit(SpecialKey::Enter, 1) + Visit(SpecialKey::Space, 1), "aa");
  EXPECT_EQ(Events(), "a.over a.press a.release a.press a.release");
  EXPECT_EQ(Visit(SpecialKey::Tab, 1), "b");
  EXPECT_EQ(Visit(SpecialKey::Enter, 1), "c");
}

constexpr char kFocusTracers[] = R"(
    a.onSetFocus = b.onSetFocus = function (old) { trace(this._name + "<" + old); };
    a.onKillFocus = b.onKillFocus = function (next) { trace(this._name + ">" + next); };
    Selection.addListener({onSetFocus: function (old, next) { trace(old + "," + next); }});)";

TEST_F(FocusTest, TellsTheOldThenTheNewThenTheListeners) {
  AddClip("a", 10, 10, "tabEnabled = true;");
  AddClip("b", 50, 10, "tabEnabled = true;");
  Start(kFocusTracers);
  Visit(SpecialKey::Tab, 2);
  EXPECT_EQ(Events(), "a<null null,_level0.a a>_level0.b b<_level0.a _level0.a,_level0.b");
  player.SuspendFocus();
  EXPECT_EQ(Visit(SpecialKey::Tab, 1), "-");
  player.ResumeFocus();
  EXPECT_EQ(Focused(), "b");
}

// What an earlier handler removed reaches the later ones as null.
TEST_F(FocusTest, AClipThatIsGoneIsPassedAsNull) {
  AddClip("a", 10, 10, "tabEnabled = true;");
  AddClip("source", 50, 10);
  Start("__DuplicateClip('source', 'b', 16384); b.tabEnabled = true;" + std::string(kFocusTracers) +
        "b.onKillFocus = function (next) { trace('b>' + next); __RemoveClip('/b'); };");
  Visit(SpecialKey::Tab, 2);
  player.TakeTrace();
  EXPECT_EQ(Visit(SpecialKey::Tab, 1), "a");
  EXPECT_EQ(Events(), "b>_level0.a a<null null,_level0.a");
}

TEST_F(FocusTest, LosingHandlerMayCallTheChangeOff) {
  AddClip("a", 10, 10, "tabEnabled = true;");
  AddClip("b", 50, 10, "tabEnabled = true;");
  Start(std::string(kFocusTracers) + "a.onKillFocus = function () { trace('kill'); Selection.setFocus(null); };");
  EXPECT_EQ(Visit(SpecialKey::Tab, 2), "a-");
  EXPECT_EQ(Events(), "a<null null,_level0.a kill _level0.a,null");
}

TEST_F(FocusTest, KeyMethodsGoToTheFocusAndKeyActionsToAll) {
  AddClip("a", 10, 10, "tabEnabled = true; onKeyDown = function () { trace('method'); };");
  movie.Place(9, movie.Define(build::Sprite()), {.actions = {{build::ClipAction::kKeyUp, "trace('action');"}}});
  Start("Key.addListener({onKeyDown: function () { trace('listener'); }});");
  player.TapKey(SpecialKey::Tab);
  player.TypeText(u"x");
  EXPECT_EQ(Events(), "listener action method listener action");
}

}  // namespace
}  // namespace lirra
