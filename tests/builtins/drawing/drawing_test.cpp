#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "render/raster/fill_records.h"
#include "render/raster/raster_fill.h"
#include "render/render_nodes.h"
#include "render/shapes/drawing_shape.h"
#include "support/stage_probe.h"

namespace lirra {
namespace {

struct DrawingCase {
  const char* what;
  int version;
  std::string script;
  std::vector<ExpectedPixel> pixels;
  int tolerance = 1;
};

void ExpectDrawings(const std::vector<DrawingCase>& cases) {
  const std::string helpers = R"(
    function box(x, y, size) { moveTo(x, y); lineTo(x + size, y); lineTo(x + size, y + size); lineTo(x, y + size); }
    var across = {matrixType: "box", x: 0, y: 0, w: 100, h: 100, r: 0};
    var ramp = [0x000000, 0x0000FF], solid = [100, 100], ends = [0, 255];
  )";
  for (const DrawingCase& drawing : cases) {
    TestPlayer player;
    player.PlayScript(helpers + drawing.script, drawing.version);
    EXPECT_TRUE(Shows(player, drawing.pixels, drawing.tolerance)) << drawing.what;
  }
}

TEST(Drawing, Fills) {
  ExpectDrawings({
      {"sub-paths are closed, and overlap even-odd",
       6,
       "beginFill(0xFF0000); box(0, 0, 40); box(20, 20, 40); endFill();",
       {{10, 10, 0xFF0000}, {30, 30, 0xFFFFFF}, {50, 50, 0xFF0000}, {70, 30, 0xFFFFFF}}},
      {"a later fill lies on top",
       8,
       "beginFill(0xFF0000, 150); box(0, 0, 40); beginFill(0x0000FF, 50); box(20, 20, 40);",
       {{10, 10, 0xFF0000}, {30, 30, 0x80007F}}},
      {"no color ends the fill", 8, "beginFill(0); beginFill(); box(0, 0, 40);", {{10, 10, 0xFFFFFF}}},
      {"a fill begins at the pen",
       8,
       "lineTo(0, 50); beginFill(0); lineTo(30, 50); lineTo(30, 80); endFill();",
       {{28, 60, 0}, {20, 40, 0xFFFFFF}, {40, 60, 0xFFFFFF}}},
      {"a curve", 8, "beginFill(0); curveTo(50, 80, 100, NaN);", {{50, 38, 0}, {50, 41, 0xFFFFFF}}},
      {"clearing forgets the styles too",
       8,
       "lineStyle(9, 0); beginFill(0); box(0, 0, 40); clear(); box(0, 0, 40);",
       {{10, 10, 0xFFFFFF}, {40, 10, 0xFFFFFF}}},
  });
}

TEST(Drawing, Lines) {
  const std::string options = "lineStyle(10, 0, 100, false, 'normal', 'none', 'miter'); box(20, 20, 40);";
  ExpectDrawings({
      {"the closing line is stroked",
       8,
       "lineStyle(2, 0x0000FF); beginFill(0xFF0000); box(10, 10, 40); endFill();",
       {{9, 30, 0x0000FF}, {11, 30, 0xFF0000}}},
      {"the thickness is truncated",
       8,
       "lineStyle(2.9, 0); moveTo(0, 10); lineTo(50, 10);",
       {{20, 8, 0xFFFFFF}, {20, 9, 0}}},
      {"no thickness ends the line",
       8,
       "lineStyle(4, 0); moveTo(0, 10); lineTo(20, 10); lineStyle(); lineTo(60, 10);",
       {{10, 10, 0}, {40, 10, 0xFFFFFF}}},
      {"a crossing is blended once",
       8,
       "lineStyle(6, 0, 50); lineTo(40, 40); lineTo(40, 0); lineTo(0, 40);",
       {{20, 20, 0x808080}}},
      {"caps and joins", 8, options, {{18, 20, 0xFFFFFF}, {64, 15, 0}}},
      {"are always round in older content", 7, options, {{18, 20, 0}, {64, 15, 0xFFFFFF}}},
      {"a width that does not scale",
       8,
       "lineStyle(2, 0, 100, false, 'none'); moveTo(0, 10); lineTo(20, 10); _xscale = _yscale = 300;",
       {{20, 28, 0xFFFFFF}, {20, 29, 0}}},
      {"a gradient",
       8,
       "lineStyle(8); lineGradientStyle('linear', ramp, solid, ends, across); moveTo(0, 10); lineTo(100, "
       "10);",
       {{50, 10, 0x000080}},
       3},
  });
}

TEST(Drawing, Gradients) {
  const auto filled = [](const std::string& arguments) {
    return "beginFill(0xFF0000); beginGradientFill(" + arguments + "); box(0, 0, 100);";
  };
  const std::vector<ExpectedPixel> drawn = {{25, 50, 0x000040}, {75, 50, 0x0000BF}};
  const std::vector<ExpectedPixel> refused = {{50, 50, 0xFF0000}};
  const std::string nineStops =
      "'linear', [0, 0, 0, 0, 0, 0, 0, 0, 255], [100, 100, 100, 100, 100, 100, 100, 100, 100], [0, 1, 2, 3, "
      "4, 5, 6, 7, 8], across";
  ExpectDrawings({
      {"a box", 7, filled("'linear', ramp, solid, ends, across"), drawn, 3},
      {"a turned box",
       7,
       "across.r = 3.14159 / 2;" + filled("'linear', ramp, solid, ends, across"),
       {{50, 25, 0x000040}},
       3},
      {"a 3 x 3 matrix", 6, filled("'linear', ramp, solid, ends, {a: 100, b: 0, d: 0, e: 100, g: 50, h: 50}"),
       drawn, 3},
      {"a matrix object", 8,
       filled("'linear', ramp, solid, ends, {a: 100 / 1638.4, b: 0, c: 0, d: 1, tx: 50, ty: 50}"), drawn, 3},
      {"a spread",
       8,
       "across.w = 40;" + filled("'linear', ramp, solid, ends, across, 'reflect'"),
       {{50, 50, 0x0000BF}},
       5},
      {"a focal point held to the rim",
       8,
       filled("'radial', ramp, solid, ends, across, 'pad', 'RGB', -2"),
       {{50, 50, 0x000080}},
       6},
      {"sixteen stops", 8, filled(nineStops), {{50, 50, 0x0000FF}}},
      {"only eight in older content", 7, filled(nineStops), {{50, 50, 0x000000}}},
      {"which converts no texts",
       7,
       filled("'linear', ['255', '255'], solid, ends, across"),
       {{50, 50, 0x000000}}},
      {"and takes no spread", 7, filled("'linear', ramp, solid, ends, across, 'pad'"), refused},
      {"lists of different lengths", 8, filled("'linear', ramp, [100], ends, across"), refused},
      {"a ratio out of range", 8, filled("'linear', ramp, solid, [0, 256], across"), refused},
      {"an unknown type", 8, filled("'Linear', ramp, solid, ends, across"), refused},
      {"an incomplete box", 8, "delete across.r;" + filled("'linear', ramp, solid, ends, across"), refused},
      {"no stops", 8, filled("'linear', [], [], [], across"), {{50, 50, 0xFFFFFF}}},
  });
}

TEST(Drawing, AScale9GridKeepsTheCornersUntilItIsCleared) {
  const std::string frame =
      "beginFill(0); box(0, 0, 30); box(5, 5, 20); _xscale = _yscale = 300; this.scale9Grid = {x: 5, y: 5, "
      "width: 20, height: 20};";
  ExpectDrawings({
      {"set", 8, frame, {{4, 40, 0}, {5, 40, 0xFFFFFF}, {85, 40, 0}, {84, 40, 0xFFFFFF}}},
      {"cleared", 8, frame + "this.scale9Grid = null;", {{14, 40, 0}, {15, 40, 0xFFFFFF}}},
  });
}

// Of a gradient's translations, only its own is scaled differently for a spread that folds.
TEST(Drawing, AGridStretchesAGradientAlikeWhateverItsSpread) {
  const auto inverse = [](const std::string& spread) {
    TestPlayer player;
    player.PlayScript(
        "function box(x, y, size) { moveTo(x, y); lineTo(x + size, y); lineTo(x + size, y + size); lineTo(x, "
        "y + size); }"
        "beginFill(0); box(0, 0, 30); beginGradientFill('linear', [0, 0xFF], [100, 100], [0, 255],"
        "{a: 0.01, b: 0, c: 0, d: 0.01, tx: 0, ty: 0}, '" +
        spread +
        "'); box(5, 5, 20);"
        "this.scale9Grid = {x: 5, y: 5, width: 20, height: 20}; _x = 40; _xscale = _yscale = 300;");
    player.Pixel(0, 0);  // Builds the fills.
    for (const auto& fill : player.rootMovie->displayObject->renderNodes->fills) {
      if (fill->Kind() == FillKind::Gradient) return fill->Gradient().inverse;
    }
    return Matrix();
  };
  const Matrix padded = inverse("pad");
  EXPECT_NE(padded, Matrix());
  EXPECT_EQ(inverse("reflect"), padded);
  EXPECT_EQ(inverse("repeat"), padded);
}

TEST(Drawing, BoundsAllowForTheLineByTheRulesOfTheVersion) {
  const std::string curve = "lineStyle(10); curveTo(50, 100, 100, 0);";
  struct Case {
    int version;
    std::string script;
    Rect withStrokes;
    Rect withoutStrokes;
  };
  const Case cases[] = {
      {7, curve, {-200, 2200, -200, 2200}, {-200, 2200, -200, 2200}},
      {8, curve, {-100, 2100, -100, 1100}, {0, 2000, 0, 1000}},
      {8,
       "lineStyle(10, 0, 100, false, '', 'none', 'miter'); lineTo(50, 0); lineTo(50, 50);",
       {0, 1100, -100, 1000},
       {0, 1000, 0, 1000}},
  };
  for (const Case& drawing : cases) {
    TestPlayer player({.draw = false});
    player.PlayScript(drawing.script, drawing.version);
    EXPECT_EQ(player.rootMovie->displayObject->LocalBounds(true), drawing.withStrokes) << drawing.script;
    EXPECT_EQ(player.rootMovie->displayObject->LocalBounds(false), drawing.withoutStrokes) << drawing.script;
  }
}

TEST(Drawing, ACommandWithoutRoomIsDroppedAlone) {
  TestPlayer player;
  player.PlayScript("beginFill(0); lineTo(40, 0); lineTo(40, 40); lineTo(0, 40); endFill();");
  DrawingShape& drawing = *player.rootMovie->displayObject->Ext().drawingShape;
  Memory::SetLimit(1);
  for (int i = 0; i < 10000; ++i) drawing.MoveTo({});
  drawing.LineTo({2000, 2000});
  Memory::SetLimit(0);
  EXPECT_EQ(drawing.LocalBounds(false), (Rect{0, 800, 0, 800}));
  EXPECT_TRUE(Shows(player, {{20, 20, 0}}));
}

TEST(Drawing, AnArgumentMayRemoveTheClipThatIsDrawnInto) {
  build::Movie movie;
  movie.Place(1, movie.Define(build::Sprite()), {.name = "a"});
  movie.Script(
      "a.beginFill(0); a.lineTo({valueOf: function () { gotoAndStop(2); return 50; }}, 50); trace(typeof "
      "a);");
  movie.ShowFrame().Remove(1);
  TestPlayer player;
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "undefined\n");
}

}  // namespace
}  // namespace lirra
