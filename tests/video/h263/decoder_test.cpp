// The pictures here are assembled by hand, so that decoder and encoder cannot agree on a mistake.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <random>

#include "video/h263/h263_decoder.h"
#include "video/h263/int_dct8x8.h"
#include "video/h263/post_filter.h"

namespace lirra {
namespace {

using testing::ElementsAre;

std::vector<uint8_t> FromBits(std::string_view digits) {
  std::vector<uint8_t> bytes;
  int count = 0;
  for (const char digit : digits) {
    if (digit == ' ') continue;
    if (count % 8 == 0) bytes.push_back(0);
    bytes.back() |= (digit - '0') << (7 - count++ % 8);
  }
  return bytes;
}

// 32 x 16 pixels, version 1, quantizer 8.
const std::string kStart = "00000000000000001 00001 00000000 000 00100000 00010000 ";
const std::string kIntra = kStart + "00 0 01000 0 ";
const std::string kInter = kStart + "01 0 01000 1 10101010 0 ";
const std::string kDisposable = kStart + "10 0 01000 0 ";
// Flat blocks of 100 on the left and 120 on the right, with chroma 128 in both its codes.
const std::string kFlatMacroblock = "1 0011 01100100 01111000 01100100 01111000 11111111 10000000 ";
const std::string kKeyPicture = kIntra + "000000001 " + kFlatMacroblock + kFlatMacroblock;

class H263DecoderTest : public testing::Test {
 protected:
  H263Error Decode(const std::string& bits) { return decoder.Decode(FromBits(bits)); }
  std::vector<int> Luma(std::initializer_list<int> columns) const {
    std::vector<int> samples;
    for (const int x : columns) samples.push_back(decoder.Picture().y[x]);
    return samples;
  }

  H263Decoder decoder;
};

TEST_F(H263DecoderTest, ShowsFlatBlocksAndDeblocksThemOnRequest) {
  ASSERT_EQ(Decode(kKeyPicture), H263Error::None);
  EXPECT_THAT(Luma({7, 8, 15, 16}), ElementsAre(100, 120, 120, 100));
  EXPECT_EQ(decoder.Picture().u[0], 128);
  EXPECT_EQ(decoder.Picture().v[0], 128);

  decoder.SetPostFilterMode(H263Deblocking::On);
  for (int repeat = 0; repeat < 2; ++repeat) {
    ASSERT_EQ(Decode(kInter + "1 1"), H263Error::None);
    EXPECT_THAT(Luma({6, 7, 8, 9}), ElementsAre(100, 101, 119, 120));
  }
}

TEST_F(H263DecoderTest, VectorsWrapAndDisposablePicturesAreNoReference) {
  ASSERT_EQ(Decode(kKeyPicture), H263Error::None);
  // +15.5 pixels; then a difference of 2 makes that -15.5.
  ASSERT_EQ(Decode(kDisposable + "0 1 11 0000000000110 1  0 1 11 0010 1"), H263Error::None);
  EXPECT_THAT(Luma({0, 1, 8, 9, 16, 23, 24}), ElementsAre(110, 100, 110, 120, 100, 110, 120));

  // Stuffing, then four vectors: -1 pixel for the first block, and as predicted for the others.
  ASSERT_EQ(Decode(kInter + "0 000000001  0 010 11 0011 1 1 1 1 1 1 1  1"), H263Error::None);
  EXPECT_THAT(Luma({0, 8, 9, 16}), ElementsAre(100, 100, 120, 100));
}

TEST_F(H263DecoderTest, ReadsEachFormOfCoefficient) {
  // On the first gray of 127, the first block gets only a DC level: it adds (8 (2 level + 1) - 1) / 8.
  const std::pair<std::string, int> cases[] = {
      {kInter + "0 1 1011 1 1 0111 1", 124},
      {kInter + "0 1 1011 1 1 0000011 0 1 000000 0010100", 168},
      {kInter + "0 1 1011 1 1 0000011 1 1 000000 11111101100", 86},
      {kInter + "0 011 1011 11 1 1 0000011 0 1 000000 0010100", 178},  // The quantizer rises to 10.
      {std::string(kInter).replace(18, 5, "00000") + "0 1 1011 1 1 0000011 1 000000 11101100", 86},
  };
  for (const auto& [bits, expected] : cases) {
    H263Decoder fresh;
    ASSERT_EQ(fresh.Decode(FromBits(bits + " 1")), H263Error::None) << bits;
    EXPECT_EQ(fresh.Picture().y[0], expected) << bits;
    EXPECT_EQ(fresh.Picture().y[8], 127);
  }
}

TEST_F(H263DecoderTest, ADamagedPictureLeavesTheLastGoodOne) {
  ASSERT_EQ(Decode(kKeyPicture), H263Error::None);
  const std::string white = "1 0011 11111110 11111110 11111110 11111110 11111110 11111110 ";
  const std::pair<std::string, H263Error> cases[] = {
      {kIntra + white, H263Error::EndOfData},
      {kIntra + white + "0000000000 1111111111111111", H263Error::BadStream},
      {kStart + "00 0 00000 0" + white + white, H263Error::BadStream},
      {kStart + "11 0 01000 0 1 1", H263Error::BadStream},
      {"00000000000000001 00001 00000000 011 00 0 01000 0" + white + white, H263Error::EndOfData},
      {"00000000000000001 00001 00000000 001" + std::string(32, '1') + "00 0 01000 0", H263Error::EndOfData},
  };
  for (const auto& [bits, error] : cases) {
    EXPECT_EQ(Decode(bits), error) << bits;
    EXPECT_EQ(decoder.Picture().width, 32);
    EXPECT_THAT(Luma({0, 8}), ElementsAre(100, 120));
  }
}

TEST(IntDct8x8, BothDirectionsFollowTheDefinition) {
  const auto basis = [](int coefficient, int pixel) {
    const auto along = [](int frequency, int position) {
      return std::cos((2 * position + 1) * frequency * std::numbers::pi / 16) *
             (frequency ? 0.5 : std::sqrt(0.125));
    };
    return along(coefficient % 8, pixel % 8) * along(coefficient / 8, pixel / 8);
  };
  std::mt19937 random(3);
  IntDct8x8::Block values;
  for (int& value : values) value = static_cast<int>(random() % 511) - 255;
  IntDct8x8::Block forward = values, inverse = values;
  IntDct8x8::Forward(forward);
  IntDct8x8::Inverse(inverse);
  for (int i = 0; i < 64; ++i) {
    double coefficient = 0, pixel = 0;
    for (int j = 0; j < 64; ++j) {
      coefficient += values[j] * basis(i, j);
      pixel += values[j] * basis(j, i);
    }
    EXPECT_NEAR(forward[i], coefficient, 0.7);
    EXPECT_NEAR(inverse[i], pixel, 0.7);
  }
}

TEST(H263PostFilter, TheBestFormEqualsThePlainOne) {
  std::mt19937 random(4);
  for (int round = 0; round < 2000; ++round) {
    std::array<uint8_t, 16 * 16> plain;
    const int ground = random() % 256, spread = 2 << round % 8;
    for (uint8_t& pixel : plain)
      pixel = Yuv::ClampSample(ground + static_cast<int>(random() % spread) - spread / 2);
    auto best = plain;
    const auto edge = static_cast<H263PostFilter::Edge>(random() % 2);
    H263PostFilter::FilterEightPlain(&plain[4 * 16 + 4], 16, edge, round % 13);
    H263PostFilter::FilterEight(&best[4 * 16 + 4], 16, edge, round % 13);
    ASSERT_EQ(plain, best);
  }
}

}  // namespace
}  // namespace lirra
