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

}  // namespace
}  // namespace lirra
