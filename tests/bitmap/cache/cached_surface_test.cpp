#include "bitmap/cached_surface.h"

#include <gtest/gtest.h>

#include <string>

#include "player/display/display.h"
#include "support/stage_probe.h"

namespace lirra {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// "pair" is a red and a blue box of 20 pixels side by side, at (20, 20).
void PlayWithPair(TestPlayer& player, const std::string& script) {
  player.PlayScript(R"(
    #stage 100 100
    #sprite Box
      #box 1 0 0 20 20 0xFF0000
    #end
    #sprite Pair
      #place 1 Box as left
      #box 2 20 0 40 20 0x0000FF
    #end
    #place 1 Pair as pair at 20 20
    var Rectangle = lirra.geom.Rectangle;
  )" + script);
}

CachedSurface& CacheOfPair(TestPlayer& player) { return *ObjectAtDepth(player, 1).Ext().cachedSurface; }

TEST(CachedSurface, MovingRedrawsNothingAndScrollingOnlyAStrip) {
  TestPlayer player;
  PlayWithPair(player, "pair.cacheAsBitmap = true; pair.scrollRect = new Rectangle(0, 0, 25, 20);");
  EXPECT_TRUE(Shows(player, {{21, 21, kRed}, {44, 39, kBlue}, {45, 39, kWhite}}));
  DisplayObject& pair = ObjectAtDepth(player, 1);
  CachedSurface& cache = CacheOfPair(player);

  pair.matrix.tx += 210;
  pair.Invalidate();
  player.display->RebuildIfNeeded();
  EXPECT_TRUE(cache.dirtyRects.IsEmpty());
  EXPECT_TRUE(Shows(player, {{29, 21, kWhite}, {30, 21, kRed}, {54, 39, kBlue}}));

  cache.requested.scrollRect.Offset(200, 0);
  pair.Invalidate();
  player.display->RebuildIfNeeded();
  EXPECT_EQ(cache.raster.ScaleRectDown(cache.dirtyUnion), (Rect{15, 25, 0, 20}));
  EXPECT_TRUE(Shows(player, {{39, 21, kRed}, {40, 21, kBlue}, {54, 39, kBlue}}));
}

TEST(CachedSurface, WithoutABitmapTheWindowAndTheBackgroundStillHold) {
  for (const char* request : {"", "pair.cacheAsBitmap = true; pair._yscale = 20000;"}) {
    TestPlayer player;
    PlayWithPair(
        player,
        request +
            std::string("pair.opaqueBackground = 0x00FF00; pair.scrollRect = new Rectangle(10, 0, 35, 20);"));
    EXPECT_TRUE(Shows(
        player, {{19, 25, kWhite}, {20, 25, kRed}, {30, 25, kBlue}, {52, 25, 0x00FF00}, {55, 25, kWhite}}));
    EXPECT_FALSE(CacheOfPair(player).enabled);
  }
}

TEST(CachedSurface, TwoCachesMaskByAlphaAndOneByOutline) {
  for (const bool maskIsCached : {true, false}) {
    TestPlayer player;
    PlayWithPair(
        player,
        std::string("attachMovie('Box', 'veil', 5, {_x: 30, _y: 20, _alpha: 50}); pair.setMask(veil);") +
            "pair.cacheAsBitmap = true; veil.cacheAsBitmap = " + (maskIsCached ? "true;" : "false;"));
    EXPECT_TRUE(
        Shows(player, {{25, 25, kWhite}, {35, 25, maskIsCached ? 0xFF8080 : kRed}, {55, 25, kWhite}}, 1));
  }
}

TEST(CachedSurface, ColorsChangeAfterTheFilters) {
  TestPlayer player;
  PlayWithPair(
      player,
      "pair.filters = [new lirra.filters.DropShadowFilter(30, 90, 0x00FF00, 1, 0, 0)]; pair._alpha = 50;");
  EXPECT_TRUE(Shows(player, {{25, 25, 0xFF8080}, {25, 45, kWhite}, {25, 55, 0x80FF80}}, 1));
}

Picture DrawPlacedPair(const std::vector<build::Filter>& filters) {
  using namespace build;
  build::Movie movie({.width = 100, .height = 100});
  const Id pair = movie.Define(Sprite()
                                   .Place(1, movie.Define(Shape::Rectangle({0, 0, 20, 20}, kRed)))
                                   .Place(2, movie.Define(Shape::Rectangle({20, 0, 40, 20}, kBlue))));
  movie.Place(1, pair, {.matrix = At(20, 20), .filters = filters});
  TestPlayer player;
  player.Play(movie);
  return player.Capture();
}

TEST(CachedSurface, APlacementsFilterDrawsLikeAScripts) {
  using build::Effect;
  using enum Effect::Type;
  const std::vector<build::GradientStop> stops = {{0, {0x00FF00, 0}}, {90, 0xFFFF00}, {255, 0x00FFFF}};
  const std::string ramp = "[0x00FF00, 0xFFFF00, 0x00FFFF], [0, 1, 1], [0, 90, 255]";
  const struct {
    build::Filter record;
    std::string script;
  } cases[] = {
      {build::Blur{6, 3, 2}, "BlurFilter(6, 3, 2)"},
      {Effect{
           .color = 0x008000, .blurY = 6, .degrees = 30, .strength = 1.5, .passes = 2, .showsObject = false},
       "DropShadowFilter(4, 30, 0x008000, 1, 4, 6, 1.5, 2, false, false, true)"},
      {Effect{.type = Glow, .color = 0x00FF00, .blurX = 8, .strength = 3, .inner = true},
       "GlowFilter(0x00FF00, 1, 8, 4, 3, 1, true)"},
      {Effect{.type = Bevel, .color = 0xFFFF00, .shadowColor = 0x004000, .distance = 3, .full = true},
       "BevelFilter(3, 45, 0xFFFF00, 1, 0x004000, 1, 4, 4, 1, 1, 'full')"},
      {Effect{.type = GradientGlow, .stops = stops, .passes = 3, .knockout = true},
       "GradientGlowFilter(4, 45, " + ramp + ", 4, 4, 1, 3, 'outer', true)"},
      {Effect{.type = GradientBevel, .stops = stops, .degrees = -120, .inner = true},
       "GradientBevelFilter(4, -120, " + ramp + ")"},
      {build::Convolution{3, 1, {2, 0, 1}, 3, 20, 0x00FF00, false, false},
       "ConvolutionFilter(3, 1, [2, 0, 1], 3, 20, false, false, 0x00FF00)"},
      {build::ColorMatrix{{0, 0, 1, 0, 0, 0.5, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
       "ColorMatrixFilter([0, 0, 1, 0, 0, 0.5, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 1])"}};
  const Picture unfiltered = DrawPlacedPair({});
  for (const auto& [record, script] : cases) {
    const Picture placed = DrawPlacedPair({record});
    TestPlayer scripted;
    PlayWithPair(scripted, "pair.filters = [new lirra.filters." + script + "];");
    EXPECT_TRUE(placed.pixels == scripted.Capture().pixels) << script;
    EXPECT_FALSE(placed.pixels == unfiltered.pixels) << script;
  }
}

TEST(CachedSurface, TheMouseFindsOnlyWhatTheWindowShows) {
  for (const char* request : {"", "pair.cacheAsBitmap = true;"}) {
    TestPlayer player;
    PlayWithPair(player, request + std::string(R"(
      pair.scrollRect = new Rectangle(10, 0, 30, 10);
      pair.left.onPress = function () { trace(this._xmouse); };)"));
    player.Capture();
    for (const Point at : {Point{15, 25}, {25, 25}, {35, 25}, {25, 35}}) player.Click(at.x, at.y);
    EXPECT_EQ(player.TakeTrace(), "15\n");
  }
}

constexpr char kRestlessClips[] = R"(
  #stage 160 120
  function pick(n) { seed = (seed * 1103 + 12345) % 1000003; return seed % n; }
  var F = lirra.filters;
  var picture = new lirra.display.BitmapData(12, 12, true, 0x8000FF00);
  var filters = [[], [], [new F.BlurFilter(3, 5, 2)], [new F.DropShadowFilter(5, 30)], [new F.GlowFilter(0, 1, 4, 4, 2, 1, true)],
      [new F.BevelFilter(2), new F.ConvolutionFilter(3, 1, [1, 2, 1])], [new F.DisplacementMapFilter(picture, {x: 0, y: 0}, 2, 8, 9, 9)]];
  var clips = [];
  function add(i) {
    var parent = i < 3 ? _root : clips[i % 3];
    var clip = clips[i] = parent.createEmptyMovieClip("c" + i, i);
    var size = i < 3 ? 90 : 14;
    clip.beginFill(pick(0xFFFFFF), 40 + pick(61));
    clip.lineTo(size, 3); clip.lineTo(size - 5, size); clip.lineTo(0, size - 3);
    clip._x = pick(60); clip._y = pick(50);
    if (i % 4 == 0) clip.attachBitmap(picture, 100);
  }
  for (var i = 0; i < 9; i++) add(i);
  function onEnterFrame() {
    var i = pick(9), clip = clips[i];
    switch (pick(16)) {
      case 0: clip.cacheAsBitmap = pick(4) > 0; break;
      case 1: clip.filters = filters[pick(filters.length)]; break;
      case 2: clip.opaqueBackground = pick(3) ? null : 0x336699; break;
      case 3: clip.scrollRect = pick(5) ? {x: pick(12), y: pick(12), width: 70, height: 60} : null; break;
      case 4: clip._alpha = 40 + pick(2) * 60; break;
      case 5: clip._rotation = pick(3) ? 0 : pick(90); break;
      case 6: clip._visible = pick(4) > 0; break;
      case 7: clip.setMask(pick(2) ? null : clips[3 + pick(6)]); break;
      case 8: if (i >= 3) { clip.removeMovieClip(); if (pick(2)) add(i); } break;
      case 9: picture.fillRect({x: pick(9), y: pick(9), width: 3, height: 3}, 0xFF000000 | pick(0xFFFFFF)); break;
      case 10: clip.blendMode = pick(2) ? "normal" : "multiply"; break;
      case 11: new lirra.display.BitmapData(40, 40).draw(clip); break;
      default: clip._x = pick(600) / 10; clip._y = pick(50);
    }
  }
)";

// A direct copy ends the rasterizer's pass. That changes the rounding of what is translucent, and with
// anti-aliasing the pixels in which an edge below the copy meets one above it.
TEST(CachedSurface, PartialUpdatesGiveTheSamePixelsAsAFullRedraw) {
  for (const int seed : {1, 4, 6, 7, 9, 30, 53, 85}) {
    TestPlayer player;
    player.PlayScript("var seed = " + std::to_string(seed) + ";" + kRestlessClips);
    const bool antiAliased = seed % 2 == 0;
    player.SetQuality(antiAliased ? QualityLevel::High : QualityLevel::Low);
    for (int round = 0; round < 80; ++round) {
      player.RunFrames(2);
      ASSERT_TRUE(EqualsFullRepaint(player, antiAliased ? 90 : 3)) << "seed " << seed << ", round " << round;
    }
  }
}

// A scroll moves the pixels of the cache, and with them everything that lies in it: the caches of its
// children and the margins of their filters.
TEST(CachedSurface, ScrollingGivesTheSamePixelsAsAFullRedraw) {
  const char* const setups[] = {
      "pair.cacheAsBitmap = true; pair.left.filters = [new lirra.filters.GlowFilter(0, 1, 4, 4, 2, 1)];",
      "pair.filters = [new lirra.filters.BlurFilter(4, 4, 1)];",
      "pair.cacheAsBitmap = true; pair.left.opaqueBackground = 0x00FF00;"
      "pair.left.scrollRect = new Rectangle(2, 2, 10, 10);",
      "pair.cacheAsBitmap = true; pair._xscale = 200; pair._yscale = 150;",
      "pair.cacheAsBitmap = true; pair._rotation = 20; pair.opaqueBackground = 0x00FF00;",
  };
  const char* const steps[] = {"r.x -= 4; pair.left._alpha = 30;", "r.x += 2.5; r.y += 1;"};
  for (const bool antiAliased : {false, true}) {
    for (const char* setup : setups) {
      for (const char* step : steps) {
        TestPlayer player;
        PlayWithPair(player, std::string(setup) +
                                 "pair.scrollRect = new Rectangle(0, 0, 25, 20); var n = 0;" +
                                 "function onEnterFrame() { if (++n % 2) return; var r = pair.scrollRect; " +
                                 step + " pair.scrollRect = r; }");
        if (antiAliased) player.SetQuality(QualityLevel::High);
        for (int frame = 0; frame < 4; ++frame) {
          player.RunFrames(1);
          ASSERT_TRUE(EqualsFullRepaint(player, antiAliased ? 2 : 0)) << setup << " " << step << " " << frame;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lirra
