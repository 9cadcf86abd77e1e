#include "player/movie/movie_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "render/raster/color_transform.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

using StreamBytes = std::vector<uint8_t>;

TEST(MovieStream, ReadsTagHeadersOnlyWhenTheTagIsWhole) {
  const struct {
    StreamBytes bytes;
    TagCode code;
    int position;
  } cases[] = {
      {{0x40, 0x00}, TagCode::ShowFrame, 2},
      {{0x40}, TagCode::Incomplete, 0},
      {{0x42, 0x00, 9}, TagCode::Incomplete, 0},
      {{0x42, 0x00, 9, 9}, TagCode::ShowFrame, 2},
      {{0x7F, 0x00, 1, 0, 0}, TagCode::Incomplete, 0},
      {{0x7F, 0x00, 1, 0, 0, 0, 9}, TagCode::ShowFrame, 6},
      {{0x7F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}, TagCode::Incomplete, 0},
      {{0x7F, 0x00, 0, 0, 0, 0x80}, TagCode::Corrupt, 6},
  };
  for (const auto& [bytes, code, position] : cases) {
    MovieStream stream(bytes);
    EXPECT_EQ(stream.ReadTagHeader(), code) << testing::PrintToString(bytes);
    EXPECT_EQ(stream.Position(), position) << testing::PrintToString(bytes);
  }
}

TEST(MovieStream, BitFieldsMatchABitByBitReaderAlsoPastTheEnd) {
  std::mt19937 random(1);
  StreamBytes bytes(301);
  for (uint8_t& byte : bytes) byte = random();
  MovieStream stream(bytes);
  for (size_t bit = 0; bit < bytes.size() * 8 + 100;) {
    const int count = random() % 33;
    uint32_t expected = 0;
    for (int i = 0; i < count; ++i, ++bit)
      expected = expected << 1 | (bit / 8 < bytes.size() && bytes[bit / 8] >> (7 - bit % 8) & 1);
    ASSERT_EQ(stream.ReadUBits(count), expected) << bit;
    ASSERT_EQ(stream.Overran(), bit > bytes.size() * 8) << bit;
    if (random() % 4 != 0) continue;
    stream.AlignBits();
    ASSERT_EQ(stream.Position(), static_cast<int>((bit + 7) / 8));
  }
}

TEST(MovieStream, ReadsRecordsBackToBack) {
  const StreamBytes bytes = {0x00,                                      // A rectangle of four empty fields.
                             0x2C, 0x1F, 0xF0, 0x80,                    // 5 bits: -16, 15, -1, 1.
                             0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00,  // Scales by 20.
                             0x90, 0x4B, 0xC0,                          // Addends of 4 bits: 1, 2, -1, 0.
                             0x11, 0x22, 0x33, 'a',  0};
  MovieStream stream(bytes);
  EXPECT_EQ(stream.ReadRect(), Rect());
  EXPECT_EQ(stream.ReadRect(), (Rect{-16, 15, -1, 1}));
  EXPECT_EQ(stream.ReadMatrix(), Matrix::ScaleFixed(20 << 16, 20 << 16));
  EXPECT_EQ(stream.ReadColorTransform(true),
            (ColorTransform{.red = {256, 1}, .green = {256, 2}, .blue = {256, -1}}));
  EXPECT_EQ(stream.ReadColor(false), (Rgba8{0x11, 0x22, 0x33, 0xFF}));
  EXPECT_EQ(stream.ReadString(), "a");
  EXPECT_FALSE(stream.Overran());
}

TEST(MovieStream, ReadsCrossATagEndButNotTheLimit) {
  const StreamBytes bytes = {0x41, 0x00, 'a', 'b', 0, 'c'};
  MovieStream stream(bytes);
  stream.ReadTagHeader();
  EXPECT_FALSE(MovieStream(stream).ReadStringInTag());
  EXPECT_EQ(MovieStream(stream).ReadBytes(9).size(), 1u);
  EXPECT_EQ(stream.ReadString(), "ab");
  EXPECT_EQ(MovieStream(stream).ReadU16(), 0);
  EXPECT_EQ(stream.ReadString(), "");
  EXPECT_TRUE(stream.Overran());
  stream.Skip(INT64_MAX / 2);
  EXPECT_EQ(stream.ReadU32(), 0u);
  stream.Seek(-4);
  EXPECT_EQ(stream.ReadU32(), 0u);
  EXPECT_EQ(stream.ReadTagHeader(), TagCode::Corrupt);
}

TEST(MovieStream, KeepsEightEnvelopePointsAndPassesTheRest) {
  StreamBytes bytes = {0x1E, 0x10, 0, 0, 0, 3, 0, 10};
  for (uint8_t i = 0; i < 10; ++i) bytes.insert(bytes.end(), {i, 0, 0, 0, 1, 0, 2, 0});
  MovieStream stream(bytes);
  const SoundStart start = stream.ReadSoundInfo();
  EXPECT_TRUE(start.noMultiple);
  EXPECT_EQ(start.outPoint, 16);
  EXPECT_EQ(start.loops, 3);
  ASSERT_EQ(start.envelope.count, 8);
  EXPECT_EQ(start.envelope.points[7].position, 7u);
  EXPECT_EQ(start.envelope.points[7].right, 2);
  EXPECT_EQ(stream.Position(), std::ssize(bytes));
}

}  // namespace
}  // namespace lirra
