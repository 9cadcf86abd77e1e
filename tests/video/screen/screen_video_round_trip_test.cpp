// Pictures written by an encoder of the tests' own, written apart from the decoder, read back by the player's
// decoder, and compared with what went in.

#include <gtest/gtest.h>

#include "video/screen/screen_block_grid.h"
#include "video/screen/screen_video_test_encoder.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

using ScreenVideoTest::BlockCoding;
using ScreenVideoTest::Encoder;
using ScreenVideoTest::Picture;

// Bits that only a copy can reproduce.
uint32_t Noise(int x, int y) {
  uint32_t hash = (x * 73856093u) ^ (y * 19349663u);
  hash ^= hash >> 13;
  return hash * 0x5bd1e995u >> 8;
}

// A desktop: a grainy ground, and a white window with a black frame and a row of coloured dots, `shift`
// pixels to the right. With `coarse` every channel keeps only its top five bits.
Picture Desktop(int width, int height, int shift, bool coarse = false) {
  Picture picture{width, height, std::vector<uint32_t>(width * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t colour = (x / 4 * 12 % 256) << 16 | (y / 4 * 20 % 256) << 8 | ((x + y) / 8 * 24 % 256);
      colour ^= Noise(x, y) & 0x383838;
      const int left = 10 + shift, top = height / 4;
      if (x >= left && x < left + 40 && y >= top && y < top + 30) {
        const bool frame = x == left || x == left + 39 || y == top || y == top + 29;
        colour = frame ? 0x000000 : y == top + 10 && x % 3 == 0 ? 0xFF0000 + 0x33 * (x % 6) : 0xFFFFFF;
      }
      picture.pixels[y * width + x] = coarse ? colour & 0xF8F8F8 : colour;
    }
  }
  return picture;
}

class ScreenRoundTrip : public testing::Test {
 protected:
  std::vector<uint32_t> Shown(int width, int height) const {
    std::vector<uint32_t> pixels(width * height, 0x12345678);
    grid.Draw({reinterpret_cast<uint8_t*>(pixels.data()), width, height, 4 * width});
    return pixels;
  }
  // Decodes the frame and compares every pixel with the picture.
  void ExpectShows(const std::optional<std::vector<uint8_t>>& frame, const Picture& picture,
                   const std::string& what) {
    ASSERT_TRUE(frame) << what;
    ASSERT_TRUE(grid.DecodeFrame(*frame)) << what;
    ASSERT_EQ(grid.Width(), picture.width);
    ASSERT_EQ(grid.Height(), picture.height);
    const std::vector<uint32_t> shown = Shown(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        ASSERT_EQ(shown[y * picture.width + x], 0xFF000000 | picture.At(x, y))
            << what << " at " << x << ", " << y;
      }
    }
  }

  ScreenBlockGrid grid;
};

TEST_F(ScreenRoundTrip, BothVersionsCarryPicturesExactly) {
  // 100 x 70 in blocks of 32: the last column is 4 pixels wide, the top row 6 high.
  for (const int version : {1, 2}) {
    for (const auto& [blockWidth, blockHeight] :
         {std::pair(32, 32), std::pair(48, 16), std::pair(256, 256)}) {
      const std::string what = "version " + std::to_string(version) + ", blocks " +
                               std::to_string(blockWidth) + " x " + std::to_string(blockHeight);
      Encoder encoder(version, 100, 70, blockWidth, blockHeight);
      const auto key = encoder.Encode(Desktop(100, 70, 0), {.key = true});
      ExpectShows(key, Desktop(100, 70, 0), what);
      const auto moved = encoder.Encode(Desktop(100, 70, 7), {});
      ExpectShows(moved, Desktop(100, 70, 7), what + ", moved");
      if (blockWidth == 32) {
        EXPECT_LT(moved->size(), key->size() * 3 / 4);
      }
      // Nothing changed: every block has the size 0.
      const auto same = encoder.Encode(Desktop(100, 70, 7), {});
      ExpectShows(same, Desktop(100, 70, 7), what + ", unchanged");
      EXPECT_EQ(same->size(), (version == 1 ? 5u : 6u) + 2u * encoder.Columns() * encoder.Rows());
    }
  }
}

TEST_F(ScreenRoundTrip, ColourCodesComeFromThePaletteOrFifteenBits) {
  Encoder encoder(2, 100, 70, 32, 32);
  const auto codes = [](int, int) { return BlockCoding{.depth = 2}; };
  ExpectShows(encoder.Encode(Desktop(100, 70, 0, true), {.key = true, .coding = codes}),
              Desktop(100, 70, 0, true), "default palette");

  // A palette of colours that five bits a channel cannot give, and a picture of them.
  std::vector<uint8_t> palette;
  for (int i = 0; i < 128; ++i)
    palette.insert(palette.end(), {uint8_t(i * 2 + 1), uint8_t(255 - i), uint8_t(i * 3 + 2)});
  Picture fine{100, 70, std::vector<uint32_t>(100 * 70)};
  for (int i = 0; i < 100 * 70; ++i) {
    const int entry = (i / 100 / 9 * 5 + i % 100 / 11) % 128;
    fine.pixels[i] = palette[3 * entry] << 16 | palette[3 * entry + 1] << 8 | palette[3 * entry + 2];
  }
  Encoder::Frame withPalette{.key = true, .coding = codes, .palette = palette};
  ExpectShows(encoder.Encode(fine, withPalette), fine, "palette sent");

  // Palette data of 383 bytes is ignored, so the last palette still serves.
  Picture shifted = fine;
  std::rotate(shifted.pixels.begin(), shifted.pixels.begin() + 1, shifted.pixels.end());
  Encoder::Frame shortPalette{.coding = codes, .palette = std::vector<uint8_t>(383, 0)};
  ExpectShows(encoder.Encode(shifted, shortPalette), shifted, "short palette");
}

TEST_F(ScreenRoundTrip, PrimedBlocksAndBandsFollowTheReference) {
  // Every way of sending a block, in turn over the grid and the frames. Primed blocks leave the reference as
  // it was, so later bands and dictionaries still start from the last plainly sent pixels.
  const BlockCoding ways[] = {{},
                              {.primed = true},
                              {.band = true},
                              {.primed = true, .band = true},
                              {.zlibPath = true},
                              {.primed = true, .zlibPath = true}};
  for (const int depth : {0, 2}) {
    Encoder encoder(2, 100, 70, 32, 32);
    ExpectShows(encoder.Encode(Desktop(100, 70, 0, depth == 2), {.key = true}),
                Desktop(100, 70, 0, depth == 2), "key");
    for (int frame = 1; frame < 12; ++frame) {
      const auto coding = [&](int column, int row) {
        BlockCoding way = ways[(column + row + frame) % std::size(ways)];
        way.depth = depth;
        return way;
      };
      const Picture picture = Desktop(100, 70, frame * 3 % 17, depth == 2);
      ExpectShows(encoder.Encode(picture, {.coding = coding}), picture,
                  "depth " + std::to_string(depth) + ", frame " + std::to_string(frame));
    }
  }
}

TEST_F(ScreenRoundTrip, PrimedBlocksReferToTheirReference) {
  // Ground that no compressor can shrink: a primed block that only moves the window is small, and decodes
  // right only from a dictionary of the reference.
  for (const int depth : {0, 2}) {
    // Colour codes are primed with the reference's codes, so the key frame sends codes too.
    const auto plainly = [&](int, int) { return BlockCoding{.depth = depth}; };
    Encoder encoder(2, 64, 64, 64, 64);
    ExpectShows(encoder.Encode(Desktop(64, 64, 0, true), {.key = true, .coding = plainly}),
                Desktop(64, 64, 0, true), "key");
    const auto plain =
        encoder.Encode(Desktop(64, 64, 2, true),
                       {.coding = [&](int, int) { return BlockCoding{.depth = depth, .zlibPath = true}; }});
    ExpectShows(plain, Desktop(64, 64, 2, true), "plain");
    const auto primed =
        encoder.Encode(Desktop(64, 64, 4, true),
                       {.coding = [&](int, int) { return BlockCoding{.depth = depth, .primed = true}; }});
    ExpectShows(primed, Desktop(64, 64, 4, true), "primed, depth " + std::to_string(depth));
    EXPECT_LT(primed->size() * 3, plain->size());
  }
}

TEST_F(ScreenRoundTrip, LargeBlocksArePrimedWithTheEndOfTheirReference) {
  // A 256 x 256 block holds 196608 bytes, more than a stored block can carry, and the window keeps the last
  // 32 KB: the top rows of the reference, which this picture moves to the bottom of the block.
  const auto scrolled = [](int grainTop) {
    Picture picture{256, 256, std::vector<uint32_t>(256 * 256, 0x336699)};
    for (int y = grainTop; y < grainTop + 40; ++y) {
      for (int x = 0; x < 256; ++x) picture.pixels[y * 256 + x] = Noise(x, y - grainTop) & 0xF8F8F8;
    }
    return picture;
  };
  for (const int depth : {0, 2}) {
    Encoder encoder(2, 256, 256, 256, 256);
    const auto plainly = [&](int, int) { return BlockCoding{.depth = depth}; };
    ExpectShows(encoder.Encode(scrolled(0), {.key = true, .coding = plainly}), scrolled(0), "key");
    const auto primed = encoder.Encode(
        scrolled(216), {.coding = [&](int, int) { return BlockCoding{.depth = depth, .primed = true}; }});
    ExpectShows(primed, scrolled(216), "depth " + std::to_string(depth));
    EXPECT_LT(primed->size(), 2000u);
  }
}

TEST_F(ScreenRoundTrip, ASecondPassOverwritesTheFirst) {
  Encoder encoder(2, 100, 70, 32, 32);
  ExpectShows(encoder.Encode(Desktop(100, 70, 0), {.key = true}), Desktop(100, 70, 0), "key");
  const auto frame = encoder.Encode(Desktop(100, 70, 12), {.firstPass = Desktop(100, 70, 5)});
  ExpectShows(frame, Desktop(100, 70, 12), "two passes");
}

TEST_F(ScreenRoundTrip, BlocksNeverSentAreBlackAndPrimingNeedsAReference) {
  Encoder encoder(2, 100, 70, 32, 32);
  const auto frame =
      encoder.Encode(Desktop(100, 70, 0), {.key = true, .coding = [](int column, int row) {
                                             return BlockCoding{.send = column != 0 || row != 0};
                                           }});
  ASSERT_TRUE(frame);
  ASSERT_TRUE(grid.DecodeFrame(*frame));
  // Block row 0 is the bottom one: its first block covers columns 0 to 31 of rows 38 to 69.
  const std::vector<uint32_t> shown = Shown(100, 70);
  EXPECT_EQ(shown[69 * 100 + 0], 0xFF000000);
  EXPECT_EQ(shown[38 * 100 + 31], 0xFF000000);
  EXPECT_EQ(shown[37 * 100 + 0], 0xFF000000 | Desktop(100, 70, 0).At(0, 37));
  EXPECT_EQ(shown[69 * 100 + 32], 0xFF000000 | Desktop(100, 70, 0).At(32, 69));

  // A new size discards every block, and with it every reference.
  Encoder other(2, 64, 48, 64, 64);
  const auto primed = other.Encode(
      Desktop(64, 48, 0), {.key = true, .coding = [](int, int) { return BlockCoding{.primed = true}; }});
  ASSERT_TRUE(primed);
  EXPECT_FALSE(grid.DecodeFrame(*primed));
}

}  // namespace
}  // namespace lirra
