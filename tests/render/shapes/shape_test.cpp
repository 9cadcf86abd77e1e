#include <gtest/gtest.h>

#include "support/stage_probe.h"

namespace lirra::build {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

template <typename Character>
Movie Showing(const Character& character, const Placement& placement = {}, int version = 8) {
  Movie movie({.version = version});
  movie.Place(1, movie.Define(character), placement);
  return movie;
}

testing::AssertionResult Draws(const Movie& movie, const std::vector<ExpectedPixel>& pixels, int tolerance = 0) {
  TestPlayer player;
  player.Play(movie);
  return Shows(player, pixels, tolerance);
}

Gradient BlackToWhite(const Box& box, Gradient::Type type = Gradient::Type::Linear, Gradient::Spread spread = Gradient::Spread::Pad) {
  return {.type = type, .matrix = GradientBox(box), .stops = {{0, 0x000000}, {255, kWhite}}, .spread = spread};
}

uint32_t Gray(double share) { return 0x010101 * static_cast<uint32_t>(share * 255); }

TEST(Shape, ALiteralDefinitionIsDrawn) {
  // A red square of 400 twips at the origin, in the first tag form.
  const Bytes definition = {0x01, 0x00, 0x50, 0x00, 0xC8, 0x00, 0x0C, 0x80,  // id, bounds
                            0x01, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x10,        // a fill, no lines, index bits
                            0x13, 0xC0, 0xC8, 0x70, 0xB2, 0x1C, 0x13, 0x87, 0x0C, 0xE0, 0x00};
  Movie movie;
  movie.Raw(TagCode::Shape, definition).Place(1, 1);
  EXPECT_TRUE(Draws(movie, {{0, 0, kRed}, {19, 19, kRed}, {20, 10, kWhite}, {10, 20, kWhite}}));
}

TEST(Shape, EveryTagFormDrawsItsFillsAndLines) {
  for (const TagCode tag : {TagCode::Shape, TagCode::Shape22, TagCode::Shape32, TagCode::Shape67, TagCode::Shape80, TagCode::Shape83}) {
    const Shape shape = Shape(tag).With(Color(kRed, 128)).WithStroke({.width = 4, .fill = kBlue}).AddRectangle({10, 10, 50, 50});
    const uint32_t inside = tag == TagCode::Shape || tag == TagCode::Shape22 ? kRed : 0xFF7F7F;
    EXPECT_TRUE(Draws(Showing(shape), {{7, 30, kWhite}, {8, 30, kBlue}, {11, 30, kBlue}, {12, 30, inside}}, 1)) << static_cast<int>(tag);
  }
}

TEST(Shape, QualityDecidesHowFinelyAnEdgeIsCovered) {
  const Movie movie = Showing(Shape::Rectangle({10.25, 0, 20.5, 50}, 0x000000));
  const std::pair<QualityLevel, std::vector<ExpectedPixel>> cases[] = {
      {QualityLevel::High, {{10, 5, Gray(0.25)}, {20, 5, Gray(0.5)}}},
      {QualityLevel::Medium, {{15, 5, 0}, {20, 5, Gray(0.5)}}},
      {QualityLevel::Low, {{10, 5, 0}, {21, 5, kWhite}}}};
  TestPlayer player;
  player.Play(movie);
  for (const auto& [quality, pixels] : cases) {
    player.SetQuality(quality);
    EXPECT_TRUE(Shows(player, pixels, 1));
  }
}

TEST(Shape, LaterStyleBlocksLieOnTopHoweverManyStylesTheyHave) {
  Shape shape = Shape().With(kRed).AddRectangle({0, 0, 40, 40}).NewStyles();
  for (uint32_t i = 0; i < 300; ++i) shape.With(i);
  shape.With(kGreen).AddRectangle({20, 0, 60, 40}).NewStyles().With(kBlue).AddRectangle({50, 0, 70, 40});
  EXPECT_TRUE(Draws(Showing(shape), {{10, 5, kRed}, {30, 5, kGreen}, {55, 5, kBlue}}));
}

TEST(Shape, AnIndexWithoutAStyleDrawsNothing) {
  const Shape shape = Shape().With(kRed).With(kGreen).Select(0, 3, 0).AddRectangle({0, 0, 40, 40});
  EXPECT_TRUE(Draws(Showing(shape), {{10, 10, kWhite}}));
}

TEST(Shape, GradientsFollowTheirMatrixSpreadAndTransform) {
  const auto filled = [](const Gradient& gradient) { return Shape::Rectangle({0, 0, 100, 100}, gradient); };
  for (const int version : {6, 7, 8}) {
    EXPECT_TRUE(Draws(Showing(filled(BlackToWhite({10, 0, 50, 10})), {.matrix = At(10, 0)}, version),
                      {{15, 5, 0}, {30, 5, Gray(0.25)}, {50, 5, Gray(0.75)}, {70, 5, kWhite}}, 5)) << version;
  }
  const Box left{0, 0, 40, 40};
  using Type = Gradient::Type;
  using Spread = Gradient::Spread;
  EXPECT_TRUE(Draws(Showing(filled(BlackToWhite(left, Type::Linear, Spread::Repeat))), {{50, 5, Gray(0.25)}}, 5));
  EXPECT_TRUE(Draws(Showing(filled(BlackToWhite(left, Type::Linear, Spread::Reflect))), {{50, 5, Gray(0.75)}}, 5));
  EXPECT_TRUE(Draws(Showing(filled(BlackToWhite(left, Type::Radial))), {{20, 30, Gray(0.5)}, {45, 20, kWhite}}, 7));
  EXPECT_TRUE(Draws(Showing(filled(BlackToWhite(left, Type::Radial, Spread::Repeat))), {{45, 20, Gray(0.25)}}, 7));

  Gradient focal = BlackToWhite({0, 0, 80, 80}, Type::Focal);
  focal.focalPoint = 0.5;
  EXPECT_TRUE(Draws(Showing(filled(focal)), {{60, 40, 0}, {30, 40, Gray(0.5)}, {70, 40, Gray(0.5)}}, 7));
  Gradient linearLight = BlackToWhite({0, 0, 100, 100});
  linearLight.linearRgb = true;
  EXPECT_TRUE(Draws(Showing(filled(linearLight)), {{50, 5, 0xBCBCBC}}, 3));
  EXPECT_TRUE(Draws(Showing(filled(BlackToWhite(left)), {.colorTransform = ColorTransform{.alphaScale = 0.5, .redOffset = 255}}),
                    {{0, 5, 0xFF7F7F}}, 2));
}

TEST(Shape, BitmapFillsRepeatOrClampInEveryVersion) {
  for (const int version : {6, 7, 8}) {
    for (const bool repeats : {false, true}) {
      Movie movie({.version = version});
      const Id bitmap = movie.Define(Bitmap::FromColors(2, 2, {kRed, kGreen, kBlue, 0x000000}));
      const BitmapFill fill{.bitmap = bitmap, .matrix = Scaled(10, 10, 5, 0), .repeats = repeats};
      movie.Place(1, movie.Define(Shape::Rectangle({5, 0, 60, 60}, fill)), {.matrix = At(15, 10)});
      EXPECT_TRUE(Draws(movie, {{21, 11, kRed}, {28, 18, kRed}, {31, 11, kGreen}, {21, 21, kBlue}, {45, 15, repeats ? kRed : kGreen}})) << version;
    }
  }
}

TEST(Shape, ABitmapFillTurnsWithItsShapeAndIsSmoothedOnRequest) {
  for (const int version : {7, 8}) {
    Movie movie({.version = version});
    const Id bitmap = movie.Define(Bitmap::FromColors(2, 1, {0x000000, kRed}));
    const auto strip = [&](bool smooth) {
      return movie.Define(Shape::Rectangle({0, 0, 40, 20}, BitmapFill{.bitmap = bitmap, .matrix = Scaled(20, 20), .smooth = smooth}));
    };
    movie.Place(1, strip(false), {.matrix = Rotated(90, 30, 40)}).Place(2, strip(true));
    TestPlayer player;
    player.Play(movie);
    EXPECT_TRUE(Shows(player, {{20, 45, 0x000000}, {20, 75, kRed}})) << version;
    // Only version 8 measures from the middle of a source pixel.
    EXPECT_TRUE(Shows(player, {{version == 8 ? 20 : 10, 5, 0x800000}}, 0x20)) << version;
  }
}

TEST(Shape, ABitmapFillWithASingularMatrixIsSampledOnePixelToOne) {
  Movie movie;
  const Id bitmap = movie.Define(Bitmap::FromColors(2, 2, {kRed, kGreen, kBlue, 0x000000}));
  const BitmapFill fill{.bitmap = bitmap, .matrix = Scaled(0, 10), .repeats = false};
  movie.Place(1, movie.Define(Shape::Rectangle({0, 0, 60, 60}, fill)));
  EXPECT_TRUE(Draws(movie, {{30, 0, kGreen}, {0, 30, kBlue}, {30, 30, 0x000000}}));
}

TEST(Shape, ABitmapThatIsMissingOrOfAnotherTypePaintsRed) {
  Movie movie;
  const Id sprite = movie.Define(Sprite());
  const Shape shape = Shape().With(BitmapFill{.bitmap = 99}).AddRectangle({0, 0, 10, 10}).With(BitmapFill{.bitmap = sprite}).AddRectangle({20, 0, 30, 10});
  movie.Place(1, movie.Define(shape));
  EXPECT_TRUE(Draws(movie, {{5, 5, kRed}, {25, 5, kRed}}));
}

TEST(Shape, LinesTakeTheirCapsFillsAndScaling) {
  const auto line = [](const Stroke& stroke, TagCode tag = TagCode::Shape83) { return Shape(tag).WithStroke(stroke).MoveTo(10, 20).LineTo(40, 20); };
  EXPECT_TRUE(Draws(Showing(line({.width = 8, .fill = kRed, .startCap = Stroke::Cap::None, .endCap = Stroke::Cap::Square})),
                    {{9, 20, kWhite}, {10, 20, kRed}, {43, 16, kRed}, {44, 20, kWhite}}));
  // This form has one cap for both ends.
  EXPECT_TRUE(Draws(Showing(line({.width = 8, .fill = kRed, .startCap = Stroke::Cap::Square}, TagCode::Shape67)), {{6, 16, kRed}, {43, 16, kRed}}));
  EXPECT_TRUE(Draws(Showing(line({.width = 8, .fill = BlackToWhite({10, 0, 50, 40})})), {{20, 20, Gray(0.25)}}, 5));

  const Placement doubled{.matrix = Scaled(2, 2)};
  EXPECT_TRUE(Draws(Showing(line({.width = 4, .fill = kRed}), doubled), {{50, 35, kWhite}, {50, 36, kRed}}));
  EXPECT_TRUE(Draws(Showing(line({.width = 4, .fill = kRed, .noHorizontalScale = true, .noVerticalScale = true}), doubled),
                    {{50, 37, kWhite}, {50, 38, kRed}}));
  EXPECT_TRUE(Draws(Showing(line({.width = 4, .fill = kRed, .noVerticalScale = true}), {.matrix = Scaled(2, 1)}), {{50, 15, kWhite}, {50, 16, kRed}}));
}

TEST(Morph, OutlineColorsAndWidthsLieBetweenItsEnds) {
  for (const TagCode tag : {TagCode::Morph, TagCode::Morph68, TagCode::Morph81, TagCode::Morph84}) {
    const Morph morph(Shape().With(kRed).WithStroke({.width = 2, .fill = kGreen}).AddRectangle({10, 10, 30, 50}),
                      Shape().With(kBlue).WithStroke({.width = 6, .fill = kGreen}).AddRectangle({50, 10, 90, 50}), tag);
    EXPECT_TRUE(Draws(Showing(morph, {.ratio = 0x8000}),
                      {{27, 30, kWhite}, {28, 30, kGreen}, {32, 30, 0x800080}, {57, 30, 0x800080}, {61, 30, kGreen}, {62, 30, kWhite}}, 1))
        << static_cast<int>(tag);
  }
}

TEST(Morph, GradientsMoveWithItAndBitmapsOnlyFromVersion8) {
  const Box area{0, 0, 100, 20};
  const Morph gradient(Shape::Rectangle(area, BlackToWhite({0, 0, 40, 20})), Shape::Rectangle(area, BlackToWhite({40, 0, 80, 20})));
  EXPECT_TRUE(Draws(Showing(gradient, {.ratio = 0x8000}), {{19, 5, 0}, {40, 5, Gray(0.5)}}, 5));
  for (const int version : {7, 8}) {
    Movie movie({.version = version});
    const Id bitmap = movie.Define(Bitmap::FromColors(2, 1, {kRed, kBlue}));
    const auto at = [&](double x) { return Shape::Rectangle(area, BitmapFill{.bitmap = bitmap, .matrix = Scaled(10, 10, x, 0)}); };
    movie.Place(1, movie.Define(Morph(at(0), at(80), TagCode::Morph)), {.ratio = 0x8000});
    EXPECT_TRUE(Draws(movie, {{30, 5, version == 8 ? kRed : kBlue}}));
  }
}

TEST(Morph, ALineWithoutWidthIsNoHairlineAsInAShape) {
  const Shape line = Shape().WithStroke({.width = 0, .fill = kRed}).MoveTo(10.5, 0).LineTo(10.5, 50);
  EXPECT_TRUE(Draws(Showing(line), {{9, 20, kWhite}, {10, 20, kRed}, {11, 20, kWhite}}));
  EXPECT_TRUE(Draws(Showing(Morph(line, line)), {{10, 20, kWhite}}));
}

// The bytes that follow belong to a shape that would be seen if they were read.
TEST(Shape, ADefinitionEndsWithItsTag) {
  Writer whole(8);
  Shape().With(kRed).AddRectangle({0, 0, 20, 20}).With(kBlue).AddRectangle({40, 40, 60, 60}).Write(whole.U16(1));
  bool drewFirstPart = false;
  for (size_t size = 0; size < whole.Data().size() - 10; ++size) {
    Movie movie;
    movie.Raw(TagCode::Shape83, Bytes(whole.Data().begin(), whole.Data().begin() + size));
    movie.Raw(static_cast<TagCode>(500), Bytes(64, 0xFF)).Place(1, 1);
    TestPlayer player;
    player.Play(movie);
    EXPECT_TRUE(Shows(player, {{50, 50, kWhite}, {10, 90, kWhite}})) << size;
    drewFirstPart |= player.Pixel(10, 10) == kRed;
  }
  EXPECT_TRUE(drewFirstPart);
}

TEST(Scale9, CornersKeepTheirSizeUnlessTheClipIsTurned) {
  Movie movie;
  const Shape frame = Shape().With(kRed).AddRectangle({0, 0, 30, 30}).NewStyles().With(BlackToWhite({5, 5, 25, 25})).AddRectangle({5, 5, 25, 25});
  const Id clip = movie.Define(Sprite().Place(1, movie.Define(frame)));
  movie.ScaleGrid(clip, {5, 5, 25, 25});
  movie.Place(1, clip, {.matrix = Scaled(3, 3)}).ShowFrame().Move(1, {.matrix = Matrix{0, 3, -3, 0, 90, 0}});
  TestPlayer player;
  player.Play(movie);
  EXPECT_TRUE(Shows(player, {{4, 45, kRed}, {5, 45, 0}, {25, 45, Gray(0.25)}, {84, 45, kWhite}, {85, 45, kRed}, {45, 4, kRed}}, 5));
  player.RunFrames();
  EXPECT_TRUE(Shows(player, {{14, 45, kRed}, {16, 45, Gray(0.5)}}, 5));
}

TEST(Scale9, CornersShrinkTogetherWhenThereIsNoRoomForBothAndReachNoNestedSprite) {
  // Blue and green corners 50 pixels wide, and a red center. At a quarter of its size the clip is 50 pixels
  // wide, so the corners share it: half each, and no center.
  Movie movie;
  const Shape bands = Shape()
                          .With(kBlue)
                          .AddRectangle({0, 0, 50, 40})
                          .With(kRed)
                          .AddRectangle({50, 0, 150, 40})
                          .With(kGreen)
                          .AddRectangle({150, 0, 200, 40});
  const Id shape = movie.Define(bands);
  const Id nested = movie.Define(Sprite().Place(1, shape));
  const Id clip = movie.Define(Sprite().Place(1, shape).Place(2, nested, {.matrix = At(0, 50)}));
  movie.ScaleGrid(clip, {50, 10, 150, 30});
  movie.Place(1, clip, {.matrix = Scaled(0.25, 1)});
  // The nested sprite shows the bands at a plain quarter width: 12.5, 25 and 12.5 pixels.
  EXPECT_TRUE(Draws(movie, {{23, 20, kBlue},
                            {27, 20, kGreen},
                            {48, 20, kGreen},
                            {10, 70, kBlue},
                            {23, 70, kRed},
                            {27, 70, kRed},
                            {40, 70, kGreen}}));
}

TEST(StaticText, GlyphsTakeTheSizePlaceAndColorOfTheirRecord) {
  for (const TagCode fontTag : {TagCode::Font, TagCode::Font48, TagCode::Font75}) {
    Font font = Font::Blocks("Blocks", u"a b");
    font.tag = fontTag;
    Movie movie;
    const Id id = movie.Define(font);
    StaticText text(At(5, 0));
    text.Add(id, font, u"a b", {.size = 20, .color = kRed, .x = 5, .y = 25}).Add(id, font, u"b", {.size = 40, .color = Color(kBlue, 128), .y = 80});
    movie.Place(1, movie.Define(text));
    EXPECT_TRUE(Draws(movie, {{9, 20, kWhite}, {10, 10, kRed}, {10, 9, kWhite}, {29, 24, kRed}, {40, 20, kWhite}, {69, 24, kRed}, {70, 24, kWhite}, {44, 50, 0x7F7FFF}}, 1))
        << static_cast<int>(fontTag);
  }
}

TEST(StaticText, GlyphsShowOnceARecordHasGivenAColorAndKeepItAfterwards) {
  Movie movie;
  const Font font = Font::Blocks("Blocks", u"a");
  const Id id = movie.Define(font);
  StaticText text;
  text.Add(id, font, u"a", {.size = 20, .color = kRed, .y = 20, .keepsColor = true})
      .Add(id, font, u"a", {.size = 20, .color = kBlue, .y = 50})
      .Add(id, font, u"a", {.size = 20, .color = kRed, .y = 80, .keepsColor = true});
  movie.Place(1, movie.Define(text));
  EXPECT_TRUE(Draws(movie, {{10, 15, kWhite}, {10, 45, kBlue}, {10, 75, kBlue}}));
}

TEST(StaticText, WhatTheFontLacksIsSkipped) {
  Movie movie;
  const Font claimed = Font::Blocks("Blocks", u"ab");
  const Id shorter = movie.Define(Font::Blocks("Blocks", u"a"));
  const Id notAFont = movie.Define(Sprite());
  StaticText text;
  text.Add(shorter, claimed, u"ba", {.size = 20, .color = kRed, .y = 20}).Add(notAFont, claimed, u"a", {.size = 20, .color = kRed, .y = 60});
  movie.Place(1, movie.Define(text));
  EXPECT_TRUE(Draws(movie, {{10, 15, kRed}, {30, 15, kWhite}, {10, 55, kWhite}}));
}

}  // namespace
}  // namespace lirra::build
