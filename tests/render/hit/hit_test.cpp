#include <random>
#include <utility>

#include "player/input/input_fixture.h"
#include "render/raster/raster_context.h"

namespace lirra {
namespace {

class HitTest : public InputTest {
 protected:
  bool HitsShape(std::string_view name, int x, int y) {
    return Find(name)->HitTestTree(player.display->raster->ScalePoint({x, y}), true) != nullptr;
  }
  std::string UnderMouse(int x, int y, bool anySprite = false) {
    const DisplayObject* object = player.display->ObjectUnderPoint({x, y}, anySprite);
    return object ? object->Name().ToCString() : "-";
  }
  void SetMask(std::string_view masked, std::string_view mask) {
    Find(masked)->SetMask(Find(mask));
    Find(mask)->SetMask(Find(masked));
    Find(mask)->flags.isMask = true;
  }
  build::Id SpriteOf(const build::Shape& shape) {
    return movie.Define(build::Sprite().Place(1, movie.Define(shape)));
  }
};

TEST_F(HitTest, WhatIsHitIsWhatShows) {
  const build::Id ring = SpriteOf(build::Shape().With(0x000000).AddCircle(0, 0, 20).AddCircle(0, 0, 10));
  const build::Id line =
      SpriteOf(build::Shape().WithStroke({.width = 6}).MoveTo(0, 0).CurveTo(60, 0, 10, 40).LineTo(0, -9));
  std::mt19937 random(7);
  for (int depth = 1; depth <= 12; ++depth) {
    const double x = random() % 200, y = random() % 100;
    build::Placement placement{.matrix = build::Rotated(random() % 360, x, y)};
    if (depth == 5) placement = {.matrix = build::Scaled(4, 2, 100, 50), .clipDepth = 9};
    movie.Place(depth, depth % 2 ? ring : line, placement);
  }
  Start();
  const Picture picture = player.Capture();
  int inside = 0;
  for (int y = 1; y < picture.height - 1; ++y) {
    for (int x = 1; x < picture.width - 1; ++x) {
      const auto same = [&](int dx, int dy) { return picture.At(x + dx, y + dy) == picture.At(x, y); };
      const uint32_t color = picture.At(x, y) & 0xFFFFFF;
      // Curves are followed to within a pixel.
      if ((color != 0 && color != 0xFFFFFF) || !(same(-1, 0) && same(1, 0) && same(0, -1) && same(0, 1)))
        continue;
      const Point center = player.display->raster->ScalePoint({x, y}) + Point{2, 2};
      ASSERT_EQ(player.display->root->HitTestTree(center, false) != nullptr, color == 0) << x << ", " << y;
      inside += color == 0;
    }
  }
  EXPECT_GT(inside, 1000);
}

TEST_F(HitTest, SeesChangesThatAreNotDrawnYetAndLeavesThePictureAlone) {
  movie.Place(1, movie.Define(build::Sprite().Place(1, up).Place(2, up)),
              {.name = "a", .colorTransform = build::ColorTransform{.alphaScale = 0.5}, .blendMode = 2});
  Start("a._visible = false;");
  player.Capture();
  EXPECT_TRUE(HitsShape("a", 5, 5));
  EXPECT_EQ(player.display->HitTestPoint({5, 5}), nullptr);

  player.SetClipProperty(*Find("a"), ClipProperty::Visible, 1);
  const uint32_t faded = player.Pixel(5, 5);
  for (const int x : {50, 100}) {
    player.SetClipProperty(*Find("a"), ClipProperty::X, x);
    EXPECT_TRUE(HitsShape("a", x + 5, 5));
    EXPECT_FALSE(HitsShape("a", x - 45, 5));
  }
  player.display->RebuildIfNeeded();
  EXPECT_TRUE(HitsShape("a", 105, 5));
  EXPECT_EQ(player.Pixel(105, 5), faded);
}

TEST_F(HitTest, MaskShutsOutWhatLiesBeyondItAndIsItselfHitOnlyAsAButton) {
  AddClip("masked", 10, 10, "onPress = function () {};");
  AddClip("mask", 20, 10);
  AddClip("second", 100, 10);
  AddClip("buttonMask", 110, 10, "onPress = function () {};");
  Start();
  SetMask("masked", "mask");
  SetMask("second", "buttonMask");
  EXPECT_EQ(UnderMouse(15, 15) + UnderMouse(25, 15) + UnderMouse(35, 15), "-masked-");
  EXPECT_EQ(player.display->HitTestPoint({35, 15}), nullptr);
  EXPECT_EQ(UnderMouse(105, 15) + UnderMouse(125, 15), "-buttonMask");
}

TEST_F(HitTest, ClipLayerCoversItsRangeAndInOldContentOnlyWithItsOwnFills) {
  const build::Id button = movie.Define(PlainButton());
  movie.Place(1, movie.Define(build::Sprite().Place(1, up)), {.matrix = build::At(10, 0), .clipDepth = 2});
  movie.Place(2, button, {.name = "clipped"}).Place(3, button, {.name = "free", .matrix = build::At(0, 50)});
  for (const int version : {5, 6}) {
    movie.header.version = version;
    player.Play(movie);
    EXPECT_EQ(UnderMouse(5, 5) + UnderMouse(15, 5) + UnderMouse(5, 55),
              version == 5 ? "--free" : "-clippedfree");
  }
}

TEST_F(HitTest, HitAreasStandInForWhatShows) {
  using build::Button;
  Add("button",
      movie.Define(Button().Show(Button::kUp, up).Show(Button::kHitArea, up, {.matrix = build::At(0, 50)})),
      0, 0);
  AddClip("clip", 50, 0, "onPress = function () {};");
  AddClip("area", 50, 50);
  AddClip("cover", 0, 50);
  Start("clip.hitArea = area; area._visible = false;");
  EXPECT_EQ(UnderMouse(5, 5) + UnderMouse(5, 55), "-button");
  EXPECT_EQ(UnderMouse(55, 5) + UnderMouse(55, 55), "-clip");
  EXPECT_EQ(UnderMouse(55, 5, true), "clip");
  EXPECT_EQ(Find("button")->StageBounds(false), (Rect{0, 80, 200, 280}));
}

TEST_F(HitTest, GridKeepsTheCornersOfWhatIsHit) {
  const build::Id frame =
      SpriteOf(build::Shape().With(0x000000).AddRectangle({0, 0, 30, 30}).AddRectangle({5, 5, 25, 25}));
  movie.ScaleGrid(frame, {10, 10, 20, 20}).Place(1, frame, {.name = "a", .matrix = build::Scaled(3, 3)});
  Start("a._visible = false;");
  EXPECT_TRUE(HitsShape("a", 3, 45) && HitsShape("a", 87, 45));
  EXPECT_FALSE(HitsShape("a", 8, 45) || HitsShape("a", 82, 45));
  player.SetClipProperty(*Find("a"), ClipProperty::Rotation, 0.5);
  EXPECT_TRUE(HitsShape("a", 8, 45));
}

TEST_F(HitTest, OnlyNewContentCanMeasureWithoutStrokes) {
  const build::Id stroked = SpriteOf(build::Shape().WithStroke({.width = 4}).AddRectangle({0, 0, 10, 10}));
  movie.Place(1, stroked, {.name = "a", .matrix = build::Scaled(2, 1, 10.25, 0)});
  for (const int version : {7, 8}) {
    movie.header.version = version;
    player.Play(movie);
    const Rect withStrokes{-40, 240, -40, 240};
    EXPECT_EQ(Find("a")->LocalTreeBounds(false), withStrokes);
    EXPECT_EQ(Find("a")->LocalTreeBounds(true), version == 8 ? (Rect{0, 200, 0, 200}) : withStrokes);
    EXPECT_EQ(Find("a")->BoundsThroughParents(false, false), (Rect{125, 685, -40, 240}));
    EXPECT_EQ(Find("a")->ContentBounds(), (Rect{6, 34, -2, 12}));
  }
}

// From version 8 a line's margin is mapped apart from the shape: a 4-pixel line adds 2 pixels (8 sub-pixels),
// and 142/100 of that before mapping once the square is turned.
TEST_F(HitTest, StrokeMarginGrowsWhenTheMatrixTurns) {
  const build::Shape square = build::Shape().With(0xFF0000).AddRectangle({0, 0, 10, 10});
  const build::Shape stroked =
      build::Shape().With(0xFF0000).WithStroke({.width = 4}).AddRectangle({0, 0, 10, 10});
  for (const auto& [angle, margin] : {std::pair{0.0, 8}, {45.0, 12}}) {
    build::Movie shapes({.version = 8});
    shapes.Place(1, shapes.Define(square), {.name = "plain", .matrix = build::Rotated(angle, 50, 50)})
        .Place(2, shapes.Define(stroked), {.name = "stroked", .matrix = build::Rotated(angle, 50, 50)});
    player.Play(shapes);
    ASSERT_EQ(player.display->raster->Factor(), 4);
    Rect plain = Find("plain")->lastBounds;
    plain.Outset(margin);
    EXPECT_EQ(Find("stroked")->lastBounds, plain) << angle;
  }
}

TEST_F(HitTest, SizeAndRotationPutTheMatrixTogetherAgain) {
  AddClip("a", 0, 0);
  Add("empty", movie.Define(build::Sprite()), 0, 0);
  movie.Place(9, movie.Define(build::Sprite().Place(1, up)),
              {.name = "skewed", .matrix = build::Matrix{.c = 1}});
  Start(R"(
      function show(clip) { trace(clip._width + "x" + clip._height + "@" + clip._xscale); }
      a._yscale = 50; a._width = 60; show(a);
      a._rotation = 90; show(a);
      a._rotation = 0; a._width = 0; show(a);
      empty._width = 10; show(empty);
      skewed._xscale = 200; show(skewed);)");
  EXPECT_EQ(Events(), "60x10@300 10x60@300 0x10@0 0x0@0 60x20@200");
}

}  // namespace
}  // namespace lirra
