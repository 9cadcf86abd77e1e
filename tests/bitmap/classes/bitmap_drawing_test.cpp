#include <gtest/gtest.h>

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
