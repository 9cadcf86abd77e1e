// MovieClip and Button as a movie with buttons, a mouse and characters of its own sees them.
#include <gtest/gtest.h>

#include <string>

#include "player/input/input_fixture.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

using ButtonClass = InputTest;
using Dragging = InputTest;

TEST_F(ButtonClass, GivesItsDepthTabIndexAndDisplaySettings) {
  AddButton("first", 10, 10);
  AddButton("b", 40, 10);
  Start(R"(
    trace(b.getDepth() + " " + b.tabIndex + " " + (b instanceof Button));
    b.tabIndex = 4.7;
    trace(b.tabIndex);
    b.tabIndex = null;
    trace(b.tabIndex);
    trace(b.scale9Grid + " " + b.blendMode + " " + b.cacheAsBitmap + " " + b.filters.length);
    b.scale9Grid = new lirra.geom.Rectangle(5, 5, 10, 10);
    b.blendMode = "multiply";
    b.cacheAsBitmap = true;
    b.filters = [new lirra.filters.BlurFilter(2, 2, 1)];
    trace(b.scale9Grid + " " + b.blendMode + " " + b.cacheAsBitmap + " " + b.filters[0].blurX);
    b.scale9Grid = null;
    trace(b.scale9Grid);
    // Only a button answers.
    var clip = createEmptyMovieClip("clip", 1);
    clip.buttonDepth = b.getDepth;
    var plain = {depth: b.getDepth};
    trace(clip.buttonDepth() + " " + plain.depth() + " " + first.getDepth.call(b));
  )");
  EXPECT_EQ(player.TakeTrace(),
            "-16382 undefined true\n"
            "4\n"
            "undefined\n"
            "undefined normal false 0\n"
            "(x=5, y=5, w=10, h=10) multiply true 2\n"
            "undefined\n"
            "undefined undefined -16382\n");
}

TEST_F(ButtonClass, DrawsWithItsBlendModeAndTakesClicksAsBefore) {
  AddButton("b", 10, 10);
  Start("b.blendMode = 'subtract';");
  EXPECT_EQ(player.Pixel(15, 15), 0x00FFFFu);  // White less red.
  player.Click(15, 15);
  EXPECT_EQ(Events(), "b.over b.press b.release");
}

// The rectangle holds the clip's registration point, in the coordinates of its parent.
TEST_F(Dragging, FollowsTheMouseWithinTheGivenRectangle) {
  struct Case {
    const char* arguments;
    const char* trace;
  } cases[] = {
      {"", "70 50"},
      {"true", "75 55"},
      {"false, 10", "70 50"},  // Without a third argument there is no rectangle.
      {"false, 0, 0, 40, 30", "40 30"},
      {"false, 0, 0", "0 0"},  // The missing edges are 0.
      {"false, 60, 5, 15, 40", "60 40"},
      {"false, 0, 0, 40, {valueOf: function () { box.swapDepths(5); box.removeMovieClip(); return 30; }}",
       "undefined undefined"},
  };
  for (const Case& drag : cases) {
    TestPlayer player;
    build::Movie movie{{.width = 200, .height = 100}};
    const build::Id box = movie.Define(build::Sprite().Place(1, up));
    movie.Place(1, box, {.name = "box", .matrix = build::At(20, 10)});
    movie.Script(std::string("function begin() { box.startDrag(") + drag.arguments + "); }" +
                 "function report() { trace(box._x + ' ' + box._y); stopDrag(); } stop();");
    player.Play(movie);
    ScriptObject& root = *player.rootMovie->scriptObject;
    player.MoveMouse(25, 15);
    player.Invoke(root, "begin");
    player.MoveMouse(75, 55);
    player.RunFrames(1);
    player.Invoke(root, "report");
    EXPECT_EQ(player.TakeTrace(), std::string(drag.trace) + "\n") << drag.arguments;
  }
}

// Both ids are the player's own for the clips and fields that scripts make, but a movie may define them too.
TEST(MovieClipClass, MakesItsOwnCharactersWhateverTheMovieDefinedUnderTheirIds) {
  TestPlayer player;
  build::Movie movie{{.width = 100, .height = 100}};
  movie.Define(65530, build::Shape::Rectangle({0, 0, 50, 50}, 0xFF0000));
  movie.Define(0xFFF9, build::Shape::Rectangle({0, 0, 50, 50}, 0x0000FF));
  movie.Script(R"(
    var empty = createEmptyMovieClip("empty", 1);
    var bounds = empty.getBounds();
    trace(empty._totalframes + " " + bounds.xMax + " " + empty._width);
    empty.createEmptyMovieClip("inner", 1).beginFill(0x00FF00);
    empty.inner.lineTo(10, 0); empty.inner.lineTo(10, 10); empty.inner.lineTo(0, 10);
    var field = createTextField("field", 2, 60, 60, 30, 20);
    field.text = "a";
    trace(field + " " + field._width + " " + field.text);
    stop();
  )");
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "1 6710886.35 0\n_level0.field 30 a\n");
  EXPECT_EQ(player.Pixel(5, 5), 0x00FF00u);
  EXPECT_EQ(player.Pixel(30, 30), 0xFFFFFFu);
}

}  // namespace
}  // namespace lirra
