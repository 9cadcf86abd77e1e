#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bitmap/bitmap_fill_ref.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "support/stage_probe.h"

namespace lirra {
namespace {

TEST(BitmapDataClass, ItsUsersFollowEveryChangeAndOutliveIt) {
  TestPlayer player;
  player.PlayScript(R"(
    var picture = new lirra.display.BitmapData(10, 10, false, 0xFF0000);
    createEmptyMovieClip("plain", 1).attachBitmap(picture, 1);
    createEmptyMovieClip("large", 2).attachBitmap(picture, 1);
    large._x = 20; large._xscale = 200;
    createEmptyMovieClip("filled", 3).cacheAsBitmap = true;
    filled._x = 50;
    filled.beginBitmapFill(picture);
    filled.lineTo(20, 0); filled.lineTo(20, 10); filled.lineTo(0, 10);
    #frame
    picture.setPixel(3, 3, 0x0000FF);
    #frame
    picture.dispose();
  )");
  EXPECT_TRUE(Shows(player, {{3, 3, 0xFF0000}, {27, 3, 0xFF0000}, {63, 3, 0xFF0000}}));
  player.RunFrames(1);
  EXPECT_TRUE(Shows(player, {{3, 3, 0x0000FF}, {27, 3, 0x0000FF}, {63, 3, 0x0000FF}, {4, 3, 0xFF0000}}));
  player.RunFrames(1);
  EXPECT_TRUE(Shows(player, {{3, 3, 0xFFFFFF}, {27, 3, 0xFFFFFF}, {63, 3, 0xFFFFFF}}));
}

TEST(BitmapDataClass, PixelsThatNoScriptCanReachDoNotPileUp) {
  TestPlayer player({.draw = false});
  player.PlayScript(R"(
    onEnterFrame = function () { attachBitmap(new lirra.display.BitmapData(2000, 2000, true, 0), 1); };)");
  std::vector<std::weak_ptr<BitmapData>> made;
  for (int frame = 0; frame < 20; ++frame) {
    player.RunFrames(1);
    const DisplayObject& picture = *player.rootMovie->displayObject->FirstChild();
    made.push_back(picture.character->As<AttachedBitmapCharacter>()->fill->bitmap);
  }
  EXPECT_LT(std::ranges::count_if(made, [](const auto& bitmap) { return !bitmap.expired(); }), 10);
}

TEST(BitmapDataClass, LoadsACopyOfALibraryBitmap) {
  build::Movie movie;
  movie.Export("flag", movie.Define(build::Bitmap::FromColors(2, 1, {0xFF0000, 0x00FF00})));
  movie.Script(R"(
    var flag = lirra.display.BitmapData.loadBitmap("flag");
    trace([flag.width, flag.getPixel(1, 0).toString(16), lirra.display.BitmapData.loadBitmap("none")]);)");
  TestPlayer player;
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "2,ff00,undefined\n");
}

}  // namespace
}  // namespace lirra
