#include "player/input/input_fixture.h"

namespace lirra {
namespace {

using ButtonTest = InputTest;

TEST_F(ButtonTest, ShowsAndReportsEachTransition) {
  AddButton("a", 10, 10);
  Start();
  const auto expect = [this](const char* events, uint32_t color) {
    EXPECT_EQ(Events(), events);
    EXPECT_EQ(player.Pixel(20, 20), color) << events;
  };
  player.MoveMouse(15, 15);
  expect("a.over", kOverColor);
  player.PressMouse();
  expect("a.press", kDownColor);
  player.ReleaseMouse();
  expect("a.release", kOverColor);
  player.PressMouse();
  player.MoveMouse(50, 15);
  expect("a.press a.dragOut", kOverColor);
  player.MoveMouse(15, 15);
  expect("a.dragOver", kDownColor);
  player.MoveMouse(50, 15);
  player.ReleaseMouse();
  expect("a.dragOut a.releaseOutside", kUpColor);
  player.MoveMouse(15, 15);
  player.PointerLeft(true);
  player.RunFrames(2);
  expect("a.over a.out", kUpColor);
}

TEST_F(ButtonTest, OneMoveLeavesOneButtonAndEntersTheNext) {
  AddButton("a", 10, 10);
  AddButton("b", 30, 10);
  Start();
  player.MoveMouse(25, 15);
  player.MoveMouse(35, 15);
  EXPECT_EQ(Events(), "a.over a.out b.over");
  player.PressMouse();
  player.MoveMouse(25, 15);
  player.ReleaseMouse();
  EXPECT_EQ(Events(), "b.press b.dragOut b.releaseOutside a.over");
}

TEST_F(ButtonTest, OnlyMenuItemsTakeAPressFromElsewhere) {
  AddButton("plain", 10, 10);
  Add("item", movie.Define(TracingButton("item").TrackAsMenu()), 40, 10);
  AddButton("byScript", 60, 10);
  Start("byScript.trackAsMenu = true;");
  player.MoveMouse(100, 80);
  player.PressMouse();
  for (const int x : {15, 45, 65}) player.MoveMouse(x, 15);
  player.ReleaseMouse();
  EXPECT_EQ(Events(), "item.menuOver item.menuOut byScript.menuOver byScript.release");
}

TEST_F(ButtonTest, DisabledButtonGoesUpAndStaysThere) {
  AddButton("a", 10, 10);
  Start("a.onPress = function () { this.enabled = false; };");
  player.Click(15, 15);
  player.Click(16, 16);
  EXPECT_EQ(Events(), "a.over a.press");
  EXPECT_EQ(player.Pixel(20, 20), kUpColor);
  EXPECT_EQ(player.mouse.cursor, CursorKind::Arrow);
}

TEST_F(ButtonTest, FirstFormRunsItsScriptOnReleaseAndTakesItsColorsFromAnotherTag) {
  movie.header.version = 4;
  const build::Id button = movie.Define(PlainButton(TagCode::Button).On(build::Button::kRelease, "trace('go');"));
  movie.ButtonColors(button, {{}, {.redOffset = 255}});
  Add("a", button, 10, 10);
  Start();
  player.MoveMouse(15, 15);
  EXPECT_EQ(player.Pixel(20, 20), 0xFFFF00u);
  player.PressMouse();
  EXPECT_EQ(player.Pixel(20, 20), kDownColor);
  EXPECT_EQ(Events(), "");
  player.ReleaseMouse();
  EXPECT_EQ(Events(), "go");
}

TEST_F(ButtonTest, SpriteWithAHandlerActsAsAButtonThroughItsLabels) {
  build::Sprite sprite;
  sprite.Label("_up").Place(1, up).Script("stop();").ShowFrame();
  sprite.Label("_over").Replace(1, over).ShowFrame().Label("_down").Replace(1, down);
  Add("a", movie.Define(sprite), 10, 10);
  Start("a.onRelease = function () { trace(this._name); };");
  player.MoveMouse(15, 15);
  EXPECT_EQ(player.Pixel(20, 20), kOverColor);
  player.PressMouse();
  EXPECT_EQ(player.Pixel(20, 20), kDownColor);
  player.ReleaseMouse();
  player.MoveMouse(50, 50);
  EXPECT_EQ(player.Pixel(20, 20), kUpColor);
  EXPECT_EQ(Events(), "a");
}

TEST_F(ButtonTest, ButtonThatMovesUnderAStillPointerRollsOver) {
  AddButton("a", 10, 10);
  Start("onEnterFrame = function () { a._x += 30; };");
  player.MoveMouse(75, 15);
  player.RunFrames(5);
  EXPECT_EQ(Events(), "a.over a.out");
}

TEST_F(ButtonTest, TrackedButtonKeepsItsStateWhenALoopPlacesItAgain) {
  const build::Id button = movie.Define(TracingButton("a"));
  movie.Place(1, button).ShowFrame().Remove(1).Place(1, button).ShowFrame();
  player.Play(movie);
  player.MoveMouse(15, 15);
  player.PressMouse();
  player.RunFrames(4);
  player.ReleaseMouse();
  EXPECT_EQ(Events(), "a.over a.press a.release");
}

TEST_F(ButtonTest, HandlersAndGettersMayRemoveTheirButton) {
  AddClip("source", 100, 50);
  Start(R"(
      var names = ["byHandler", "enabled", "hitArea", "tabEnabled"];
      function remove() { trace(this._name); __RemoveClip(this._target); }
      for (var i = 0; i < names.length; i++) {
        __DuplicateClip("source", names[i], 16384 + i);
        var clip = this[names[i]];
        clip._x = 30 * i;
        clip._y = 0;
        clip.onPress = remove;
        clip.addProperty(names[i], remove, null);
      })");
  player.Click(5, 5);
  player.Click(35, 5);
  player.TapKey(SpecialKey::Tab);
  EXPECT_EQ(Events(), "hitArea byHandler enabled tabEnabled");
  EXPECT_EQ(player.display->trackedButton.object, nullptr);
}

TEST_F(ButtonTest, KeyGoesToTheFirstVisibleButtonThatNamesIt) {
  const auto keyButton = [this](const std::string& name) {
    return movie.Define(PlainButton().On(build::Button::Key('x'), "trace('" + name + "');"));
  };
  for (const char* name : {"hidden", "first", "second"}) Add(name, keyButton(name), 10, 10);
  movie.Place(9, movie.Define(build::Sprite()), {.actions = {{build::ClipAction::kKeyPress, "trace('left');", 1}}});
  Start("hidden._visible = false;");
  player.TypeText(u"yx");
  player.TapKey(SpecialKey::Left);
  EXPECT_EQ(Events(), "first left");
}

TEST_F(ButtonTest, DefinitionCutShortAnywhereRunsNothingFromTheNextTag) {
  build::Writer whole(8);
  TracingButton("a").Write(whole.U16(50));
  for (size_t size = 0; size < whole.Size(); ++size) {
    build::Movie placed = movie;
    placed.Raw(TagCode::Button34, {whole.Data().begin(), whole.Data().begin() + size});
    placed.Define(51, TracingButton("next"));
    placed.Place(1, 50);
    player.Load(placed.Build());
    player.MoveMouse(50, 50);
    player.Click(5, 5);
    EXPECT_THAT(Events(), ::testing::Not(::testing::HasSubstr("next"))) << size;
  }
}

}  // namespace
}  // namespace lirra
