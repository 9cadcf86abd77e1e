#include "video/screen/screen_block_grid.h"

#include <gtest/gtest.h>

#include "video/moving_scene.h"
#include "video/writers/screen_encoder.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

using screen::Bytes, screen::Compress, screen::Join, screen::Sized;
using Colors = std::vector<uint32_t>;

// 0xRRGGBB, from the top.
Colors Drawn(const ScreenBlockGrid& grid) {
  Colors pixels(grid.Width() * grid.Height());
  grid.Draw({reinterpret_cast<uint8_t*>(pixels.data()), grid.Width(), grid.Height(), 4 * grid.Width()});
  for (uint32_t& pixel : pixels) pixel ^= 0xFF000000;
  return pixels;
}

// A frame of the second version, for a picture of one block that is one pixel wide and two high.
Bytes TinyFrame(uint8_t flags, const Bytes& rest) { return Join({{0x16, 0, 1, 0, 2, flags}, rest}); }
Bytes CodesBlock(const Bytes& codes) { return Sized(Join({{0x10}, Compress(codes)})); }

TEST(ScreenVideo, EveryCodingIsLossless) {
  const screen::Options codings[] = {
      {3, 100, 70, 32, 32},
      {6, 100, 70, 48, 16},
      {6, 100, 70, 32, 32, false, true, false},
      {6, 100, 70, 32, 32, false, false, true},
      {6, 100, 70, 32, 64, false, true, true},
      {6, 100, 70, 32, 32, true, false, false},
      {6, 100, 70, 32, 32, true, true, true},
      {6, 200, 150, 256, 256, false, true, true},  // A reference of more than 64 KB.
  };
  for (const screen::Options& options : codings) {
    screen::Encoder encoder(options);
    ScreenBlockGrid grid;
    Bytes ground = MovingScene(options.width, options.height, 0);
    for (uint8_t& channel : ground) channel &= 0xF8;
    for (int frame = 0; frame < 5; ++frame) {
      // A black bar wanders, and in the last frame is back where it was in the first.
      Bytes image = ground;
      for (int y = 0; y < 9; ++y)
        std::fill_n(&image[3 * ((frame % 4 * 11 + y) * options.width + 20)], 3 * 30, 0);
      Colors expected;
      for (size_t at = 0; at < image.size(); at += 3)
        expected.push_back(image[at + 2] << 16 | image[at + 1] << 8 | image[at]);
      ASSERT_TRUE(grid.DecodeFrame(encoder.Encode(image, frame == 0)));
      ASSERT_TRUE(Drawn(grid) == expected) << "coding " << &options - codings << ", frame " << frame;
    }
  }
}

TEST(ScreenVideo, ColorCodesUseThePaletteOfTheirTime) {
  ScreenBlockGrid grid;
  // Codes of the other depths paint nothing, and the block has not yet been painted.
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(0, Sized(Join({{0x18}, Compress({5, 5})})))));
  EXPECT_EQ(Drawn(grid), (Colors{0, 0}));
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(0, CodesBlock({0x05, 0x83, 0xE0}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x00F800, 0xFFFFFF}));

  Bytes palette(383, 0x12);
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(1, Join({Sized(Compress(palette)), CodesBlock({127, 96})}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x003366, 0xEEEEEE}));
  palette.push_back(0x34);
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(1, Join({Sized(Compress(palette)), CodesBlock({127, 96})}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x121212, 0x121234}));

  // Half a code at the end gives no pixel.
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(0, CodesBlock({0, 0xFF}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x121212, 0x121212}));
}

TEST(ScreenVideo, ASecondPassBuildsOnTheFirst) {
  const Bytes topRow = Sized(Join({{0x04, 1, 1}, Compress({1, 2, 3})}));
  ScreenBlockGrid grid;
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(2, Join({CodesBlock({5, 5}), topRow}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x030201, 0xFFFFFF}));
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(2, CodesBlock({1, 2}))));
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(0, Join({Sized({}), topRow}))));
  EXPECT_EQ(Drawn(grid), (Colors{0x666666, 0x333333}));
}

TEST(ScreenVideo, DamagedFramesAreRefusedAndChangeNothing) {
  ScreenBlockGrid grid;
  EXPECT_FALSE(grid.DecodeFrame(TinyFrame(0, Sized({0x01, 0x03, 0x00})))) << "primed without a reference";
  ASSERT_TRUE(grid.DecodeFrame(TinyFrame(0, CodesBlock({1, 2}))));

  Bytes badChecksum = Compress({9, 9, 9, 9, 9, 9});
  ++badChecksum.back();
  const std::pair<const char*, Bytes> refused[] = {
      {"too short", {0x13, 0, 1, 0, 2, 0}},
      {"no frame type", {0x03, 0, 1, 0, 2, 0, 0}},
      {"no width", {0x13, 0x10, 0, 0, 2, 0, 0}},
      {"size past the end", TinyFrame(0, {0, 3, 0})},
      {"bad checksum", Join({{0x13, 0, 1, 0, 2}, Sized(badChecksum)})},
      {"more than a block holds", Join({{0x13, 0, 1, 0, 2}, Sized(Compress(Bytes(900, 7)))})},
      {"band without its rows", TinyFrame(0, Sized({0x04, 0}))},
      {"band above the block", TinyFrame(0, Sized({0x04, 1, 2}))},
  };
  for (const auto& [name, frame] : refused) {
    EXPECT_FALSE(grid.DecodeFrame(frame)) << name;
    EXPECT_EQ(Drawn(grid), (Colors{0x666666, 0x333333})) << name;
  }
}

TEST(ScreenVideo, BlocksBeforeAFailureStayAndANewSizeDiscardsThem) {
  ScreenBlockGrid grid;
  EXPECT_FALSE(grid.DecodeFrame(Join({{0x13, 0, 17, 0, 1}, Sized(Compress({1, 2, 3})), Sized({0xFF})})));
  ASSERT_TRUE(grid.DecodeFrame(Bytes{0x23, 0, 17, 0, 1, 0, 0, 0, 0}));
  Colors expected(17);
  expected[0] = 0x030201;
  EXPECT_EQ(Drawn(grid), expected);

  ASSERT_TRUE(grid.DecodeFrame(Bytes{0x13, 0x30, 0x40, 0x30, 0x30, 0, 0}));
  EXPECT_TRUE(Drawn(grid) == Colors(64 * 48));
}

}  // namespace
}  // namespace lirra
