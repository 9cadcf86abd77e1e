#include <gtest/gtest.h>

#include <string>

#include "player/display/display.h"
#include "render/raster/bitmap_buffer.h"
#include "render/text_selection.h"
#include "support/stage_probe.h"
#include "video/video_decoder.h"

namespace lirra::build {
namespace {

class RenderWalk : public testing::Test {
 protected:
  static constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
  static constexpr uint8_t kLayer = 2, kMultiply = 3, kDifference = 7;

  Id Block(const Box& box, Color color = {}) { return movie.Define(Shape::Rectangle(box, color)); }
  Id Band(double top, Color color) { return Block({0, top, 100, top + 10}, color); }
  Id Column(double left, double right) { return Block({left, 0, right, 100}); }

  Movie movie;
  TestPlayer player;
};

TEST_F(RenderWalk, AClipLayerClipsItsRangeEvenWhenInvisibleAndNests) {
  movie.Place(1, Column(20, 60), {.clipDepth = 5}).Place(2, Band(0, kRed));
  movie.Place(3, Column(40, 80), {.clipDepth = 4}).Place(4, Band(10, kGreen));
  movie.Place(5, Band(20, kBlue)).Place(6, Band(30, kRed));
  player.Play(movie);
  ObjectAtDepth(player, 1).flags.visible = false;
  player.DropBackBuffer();
  EXPECT_TRUE(Shows(player, {{10, 5, kWhite},
                             {30, 5, kRed},
                             {70, 5, kWhite},
                             {30, 15, kWhite},
                             {50, 15, kGreen},
                             {70, 15, kWhite},
                             {30, 25, kBlue},
                             {70, 25, kWhite},
                             {10, 35, kRed},
                             {50, 50, kWhite}}));
}

TEST_F(RenderWalk, AClipLayerClipsWithAllItsStyleBlocksOrWithItsGlyphs) {
  const Shape twoBlocks =
      Shape().With(kBlue).AddRectangle({0, 0, 10, 10}).NewStyles().With(kBlue).AddRectangle({20, 0, 30, 10});
  const Font font = Font::Blocks("Blocks", u"a");
  const StaticText text = StaticText().Add(movie.Define(font), font, u"a", {.size = 20, .x = 50, .y = 30});
  movie.Place(1, movie.Define(twoBlocks), {.clipDepth = 2}).Place(2, Band(0, kRed));
  movie.Place(3, movie.Define(text), {.clipDepth = 4}).Place(4, Band(20, kGreen));
  player.Play(movie);
  EXPECT_TRUE(Shows(
      player,
      {{5, 5, kRed}, {15, 5, kWhite}, {25, 5, kRed}, {45, 25, kWhite}, {55, 25, kGreen}, {55, 17, kWhite}}));
}

TEST_F(RenderWalk, ThousandsOfClipLayersMayNest) {
  constexpr int kLayers = 5000;
  const Id window = Block({0, 0, 2, 1});
  for (int depth = 1; depth <= kLayers; ++depth) movie.Place(depth, window, {.clipDepth = kLayers + 1});
  movie.Place(kLayers + 1, Band(0, kRed));
  player.Play(movie);
  EXPECT_TRUE(Shows(player, {{1, 0, kRed}, {3, 0, kWhite}}));
}

TEST_F(RenderWalk, AMaskIsTheUnionOfItsFilledAreas) {
  // Two fills that share an edge, and whose outer edges have their fills on different sides.
  Shape halves = Shape().With(kRed).With(kBlue);
  halves.Select(0, 1, 0).MoveTo(60, 0).LineTo(50, 0).LineTo(50, 20).LineTo(60, 20);
  halves.Select(2, 1, 0).LineTo(60, 0);
  halves.Select(2, 0, 0).LineTo(70, 0).LineTo(70, 20).LineTo(60, 20);
  const Shape outlined = Shape().With(kRed).WithStroke({.width = 8}).AddRectangle({10, 0, 30, 20});
  const Id mask = movie.Define(
      Sprite().Place(1, movie.Define(outlined)).Place(2, Column(20, 40)).Place(3, movie.Define(halves)));
  movie.Place(1, Band(5, kGreen)).Place(2, mask);
  player.Play(movie);
  LinkMask(ObjectAtDepth(player, 1), ObjectAtDepth(player, 2));
  EXPECT_TRUE(Shows(player, {{8, 10, kWhite},
                             {15, 10, kGreen},
                             {25, 10, kGreen},
                             {35, 10, kGreen},
                             {45, 10, kWhite},
                             {55, 10, kGreen},
                             {65, 10, kGreen},
                             {75, 10, kWhite},
                             {25, 50, kWhite}}));
}

// Text in system fonts is drawn between two passes of the rasteriser, which must go on clipping what follows.
TEST_F(RenderWalk, WhatFollowsTextInSystemFontsIsStillMasked) {
  EditText field;
  field.text = "x";
  movie.Place(1, movie.Define(Sprite().Place(1, movie.Define(field)).Place(2, Band(50, kRed))))
      .Place(2, Column(20, 40));
  player.Play(movie);
  ASSERT_TRUE(player.display->editTextUsesDeviceFonts);
  LinkMask(ObjectAtDepth(player, 1), ObjectAtDepth(player, 2));
  EXPECT_TRUE(Shows(player, {{10, 55, kWhite}, {30, 55, kRed}, {50, 55, kWhite}}));
}

TEST_F(RenderWalk, AClipLayerMayAlsoMaskWhatItClips) {
  movie.Place(1, movie.Define(Sprite().Place(1, Column(20, 40))), {.clipDepth = 2}).Place(2, Band(0, kRed));
  player.Play(movie);
  LinkMask(ObjectAtDepth(player, 2), ObjectAtDepth(player, 1));
  EXPECT_TRUE(Shows(player, {{10, 5, kWhite}, {30, 5, kRed}}));
}

// A subtree of a mask is drawn on its own by draw(), and as the cached mask of something else.
TEST(SubtreePass, AMaskThatHoldsWhatIsBeingDrawnHidesNothing) {
  const std::string scene = R"(
    function box(clip, x, width, color) {
      clip.beginFill(color);
      clip.moveTo(x, 0); clip.lineTo(x + width, 0); clip.lineTo(x + width, 20); clip.lineTo(x, 20);
    }
    var held = createEmptyMovieClip("holder", 1).createEmptyMovieClip("held", 1);
    box(held, 0, 20, 0xFF0000);
    held.endFill(); held.lineStyle(4, 0); held.moveTo(56, 0); held.lineTo(56, 20);
    var inner = held.createEmptyMovieClip("inner", 1);
    box(inner, 30, 20, 0x0000FF);
    inner.setMask(holder);
    createEmptyMovieClip("shown", 2);
  )";
  TestPlayer drawn;
  drawn.PlayScript(scene + R"(
    var picture = new lirra.display.BitmapData(60, 20, false, 0xFFFFFF);
    picture.draw(held);
    shown.attachBitmap(picture, 1);
  )");
  EXPECT_TRUE(Shows(drawn, {{10, 10, 0xFF0000}, {25, 10, 0xFFFFFF}, {40, 10, 0x0000FF}, {56, 10, 0}}));

  TestPlayer masking;
  masking.PlayScript(scene + R"(
    box(shown, 0, 60, 0x00FF00);
    shown.cacheAsBitmap = held.cacheAsBitmap = true;
    shown.setMask(held);
  )");
  EXPECT_TRUE(
      Shows(masking, {{10, 10, 0x00FF00}, {25, 10, 0xFFFFFF}, {40, 10, 0x00FF00}, {56, 10, 0x00FF00}}));
}

TEST_F(RenderWalk, ALayerFadesAndBlendsAsOneGroup) {
  const Id pair = movie.Define(
      Sprite().Place(1, Block({0, 0, 20, 10}, 0x808080)).Place(2, Block({10, 0, 30, 10}, 0x808080)));
  const ColorTransform half{.alphaScale = 0.5};
  movie.Place(1, Band(40, kRed));
  movie.Place(2, pair, {.colorTransform = half});
  movie.Place(3, pair, {.matrix = At(0, 20), .colorTransform = half, .blendMode = kLayer});
  movie.Place(4, pair, {.matrix = At(0, 40), .blendMode = kMultiply});
  player.Play(movie);
  EXPECT_TRUE(Shows(player,
                    {{5, 5, 0xBFBFBF},
                     {15, 5, 0x9F9F9F},
                     {5, 25, 0xBFBFBF},
                     {15, 25, 0xBFBFBF},
                     {5, 45, 0x800000},
                     {15, 45, 0x800000}},
                    2));
}

TEST_F(RenderWalk, BlendModesBeyondTheDeepestLayerAreIgnored) {
  for (const int layers : {22, 24}) {
    Id nested =
        movie.Define(Sprite().Place(1, Band(0, kRed)).Place(2, Band(0, kWhite), {.blendMode = kDifference}));
    for (int i = 1; i < layers; ++i) nested = movie.Define(Sprite().Place(1, nested));
    movie.Place(layers, nested, {.matrix = At(0, layers == 22 ? 0 : 20), .blendMode = kLayer});
  }
  player.Play(movie);
  EXPECT_TRUE(Shows(player, {{5, 5, 0x00FFFF}, {5, 25, kWhite}}, 1));
}

TEST_F(RenderWalk, WhileAClipIsPrintedNothingElseIsDrawn) {
  movie.Place(1, Band(0, kRed)).Place(2, movie.Define(Sprite().Place(1, Band(10, kBlue))));
  player.Play(movie);
  player.display->printedClip = &ObjectAtDepth(player, 2);
  player.DropBackBuffer();
  EXPECT_TRUE(Shows(player, {{5, 5, kWhite}, {5, 15, kBlue}}));
}

TEST_F(RenderWalk, ASelectedGlyphLiesOnItsHighlight) {
  const Font font = Font::Blocks("Blocks", u"a");
  movie.Place(1, movie.Define(StaticText().Add(movie.Define(font), font, u"aa",
                                               {.size = 40, .color = kBlue, .y = 40})));
  player.Play(movie);
  DisplayObject& text = ObjectAtDepth(player, 1);
  text.SetTextSelection(std::make_unique<TextSelection>(TextSelection::kDefaultColor, 2));
  text.Ext().textSelection->Select(1, 1, true);
  text.Invalidate();
  EXPECT_TRUE(Shows(player, {{20, 48, kWhite}, {60, 48, 0xFFFF00}, {60, 30, kBlue}}));
}

TEST_F(RenderWalk, ScriptsSeeTheAccumulatedMatrixInTwipsAndTheAccumulatedColors) {
  const Id inner = movie.Define(Sprite().Place(
      1, Band(0, kRed), {.matrix = Scaled(3, 1, 5, 0), .colorTransform = ColorTransform{.redOffset = 40}}));
  movie.Place(1, inner, {.matrix = Scaled(2, 2, 10, 1), .colorTransform = ColorTransform{.redScale = 0.5}});
  player.Play(movie);
  const DisplayObject& shape = *ObjectAtDepth(player, 1).FirstChild();
  EXPECT_TRUE(lirra::Matrix::NearEqualsFloat(shape.DeviceMatrix(),
                                             lirra::Matrix::FromFloat(6, 0, 0, 2, 400, 20), 0.001f));
  EXPECT_EQ(shape.FullColorTransform().red, (lirra::ColorTransform::Channel{128, 20}));
}

// A frame is its number and then 'K' or 'P'. The picture is one pixel, with that number in its blue.
class RecordingDecoder : public VideoDecoder {
 public:
  bool Supports(VideoCodec) const override { return true; }
  bool IsKeyFrame(VideoCodec, std::span<const uint8_t> data) const override { return data[1] == 'K'; }
  void ShowPicture(DisplayObject& video, bool) override {
    *reinterpret_cast<Pixel*>(UpdateVideoBitmap(video, 1, 1, false, false)->Row(0)) = 0xFF000000 | last_;
  }

  std::vector<int> decoded;

 private:
  bool DecodePayload(std::span<const uint8_t>) override { return false; }
  bool DecodeEmbedded(std::span<const uint8_t> data, VideoCodec, int, int) override {
    decoded.push_back(last_ = data[0]);
    return true;
  }

  int last_ = 0;
};

TEST_F(RenderWalk, AVideoDecodesFromTheNearestKeyFrameOrFromWhereItIs) {
  const std::string frames = "PKPP-PKPP";
  const Id id = movie.Define(Video{.codec = 2, .width = 20, .height = 10, .frameCount = 9});
  for (uint8_t i = 0; i < frames.size(); ++i) {
    if (frames[i] != '-') movie.VideoFrame(id, i, {i, static_cast<uint8_t>(frames[i])});
  }
  movie.Place(1, id);
  player.Play(movie);
  DisplayObject& video = ObjectAtDepth(player, 1);
  const auto decoder = std::make_shared<RecordingDecoder>();
  video.SetVideoDecoder(decoder);

  struct Step {
    uint16_t wanted;
    std::vector<int> decoded;
    uint32_t shown;
  };
  const Step steps[] = {{2, {1, 2}, 2}, {4, {3}, 3},    {3, {}, 3}, {5, {5}, 5},
                        {1, {1}, 1},    {7, {6, 7}, 7}, {0, {}, 7}, {9 + 8, {8}, 8}};
  for (const Step& step : steps) {
    video.SetMorphRatio(step.wanted);
    video.Invalidate();
    EXPECT_TRUE(Shows(player, {{19, 9, step.shown}, {20, 9, kWhite}})) << step.wanted;
    EXPECT_EQ(std::exchange(decoder->decoded, {}), step.decoded) << step.wanted;
  }
}

}  // namespace
}  // namespace lirra::build
