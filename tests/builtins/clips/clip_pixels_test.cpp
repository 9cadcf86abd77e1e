#include <gtest/gtest.h>

#include "support/test_player.h"

namespace lirra {
namespace {

TEST(MovieClipClass, AMaskShowsOnlyWhatItCoversUntilItIsTakenAway) {
  TestPlayer player;
  player.PlayScript(R"(
    #sprite Box
      #box 1 0 0 20 20 0xFF0000
    #end
    #place 1 Box as box
    #place 2 Box as cover at 10 0
    new Color(cover).setRGB(0x0000FF);
    box.setMask(cover);
    #frame
    box.setMask(null);
  )");
  EXPECT_EQ(player.Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(player.Pixel(15, 5), 0xFF0000u);
  EXPECT_EQ(player.Pixel(25, 5), 0xFFFFFFu);
  player.RunFrames(1);
  EXPECT_EQ(player.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(player.Pixel(25, 5), 0x0000FFu);
}

// A bitmap of a red and a blue pixel, placed half a pixel off the grid, is snapped to it when asked to (in
// any case of the name), or when it is unscaled and no known mode is named; scaled up, it is smoothed only
// when asked.
TEST(MovieClipClass, AttachedBitmapsSnapAndSmoothAsAsked) {
  TestPlayer player;
  player.PlayScript(R"(
    var picture = new lirra.display.BitmapData(2, 1, false, 0xFF0000);
    picture.setPixel(1, 0, 0x0000FF);
    function show(name, depth, y, snapping, smoothing, scale) {
      var clip = createEmptyMovieClip(name, depth);
      clip.attachBitmap(picture, 1, snapping, smoothing);
      clip._x = 10.5;
      clip._y = y;
      clip._xscale = clip._yscale = scale;
    }
    show("never", 1, 0, "NEVER", false, 100);
    show("always", 2, 10, "ALWAYS", false, 100);
    show("unknown", 3, 20, "sometimes", false, 100);
    show("sharp", 4, 30, "never", false, 1000);
    show("smooth", 5, 50, "never", true, 1000);
  )");
  const auto isBlend = [](uint32_t pixel) {
    return pixel != 0xFFFFFF && pixel != 0xFF0000 && pixel != 0x0000FF;
  };
  EXPECT_TRUE(isBlend(player.Pixel(10, 0)));
  EXPECT_TRUE(isBlend(player.Pixel(12, 0)));
  for (const int y : {10, 20}) {
    EXPECT_EQ(player.Pixel(10, y), 0xFFFFFFu) << y;
    EXPECT_EQ(player.Pixel(11, y), 0xFF0000u) << y;
    EXPECT_EQ(player.Pixel(12, y), 0x0000FFu) << y;
    EXPECT_EQ(player.Pixel(13, y), 0xFFFFFFu) << y;
  }
  EXPECT_EQ(player.Pixel(17, 35), 0xFF0000u);
  EXPECT_EQ(player.Pixel(23, 35), 0x0000FFu);
  EXPECT_TRUE(isBlend(player.Pixel(17, 55)));
  EXPECT_TRUE(isBlend(player.Pixel(20, 55)));
}

}  // namespace
}  // namespace lirra
