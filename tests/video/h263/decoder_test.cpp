// The pictures here are assembled by hand, so that decoder and encoder cannot agree on a mistake.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <tuple>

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
  // Every sample of the picture on show.
  std::vector<uint8_t> Shown() const {
    const DecodedFrameHead& picture = decoder.Picture();
    std::vector<uint8_t> samples;
    for (int y = 0; y < picture.height; ++y) {
      samples.insert(samples.end(), picture.y + y * picture.lumaStride,
                     picture.y + y * picture.lumaStride + picture.width);
    }
    for (const uint8_t* chroma : {picture.u, picture.v}) {
      for (int y = 0; y < picture.height / 2; ++y) {
        samples.insert(samples.end(), chroma + y * picture.chromaStride,
                       chroma + y * picture.chromaStride + picture.width / 2);
      }
    }
    return samples;
  }

  H263Decoder decoder;
};

TEST_F(H263DecoderTest, ShowsFlatBlocksAndDeblocksThemOnRequest) {
  ASSERT_EQ(Decode(kKeyPicture), H263Error::None);
  EXPECT_THAT(Luma({7, 8, 15, 16}), ElementsAre(100, 120, 120, 100));
  EXPECT_EQ(decoder.Picture().u[0], 128);
  EXPECT_EQ(decoder.Picture().v[0], 128);

  // The step of 20 under quantizer 8 (strength 4) gives d = 7 and d1 = 1; d2 is limited to 0. Filtered
  // pictures are only shown, so filtering again starts from the same samples.
  const std::string signaled = std::string(kInter).replace(kStart.size() + 3, 1, "1");
  const std::tuple<H263Deblocking, std::string, bool> cases[] = {
      {H263Deblocking::AsSignaled, kInter, false},      {H263Deblocking::AsSignaled, signaled, true},
      {H263Deblocking::Off, signaled, false},           {H263Deblocking::On, kInter, true},
      {H263Deblocking::On, kDisposable, true},          {H263Deblocking::On, kInter, true},
      {H263Deblocking::AsSignaled, kDisposable, false},
  };
  for (const auto& [mode, picture, filtered] : cases) {
    decoder.SetPostFilterMode(mode);
    ASSERT_EQ(Decode(picture + "1 1"), H263Error::None) << picture;
    EXPECT_THAT(Luma({6, 7, 8, 9}),
                filtered ? ElementsAre(100, 101, 119, 120) : ElementsAre(100, 100, 120, 120))
        << picture;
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

TEST_F(H263DecoderTest, ChromaFollowsTheLumaVectorsRoundedToHalfSamples) {
  // Blue difference 100 in the left macroblock and 140 in the right one.
  const auto macroblock = [](const std::string& blue) {
    return "1 0011 01100100 01111000 01100100 01111000 " + blue + " 10000000 ";
  };
  const std::string key = kIntra + macroblock("01100100") + macroblock("10001100");
  // The left macroblock is not coded; the right one moves left, so its first chroma samples look across.
  const std::tuple<std::string, int, int> cases[] = {
      {"0 1 11 011 1", 120, 140},       // -1/2 luma: -1/4, rounded to a half step.
      {"0 1 11 0011 1", 120, 140},      // -1 luma: -1/2.
      {"0 1 11 0000111 1", 100, 140},   // -2 luma: -1.
      {"0 1 11 00001001 1", 100, 120},  // -3 luma: -3/2.
      // Four vectors of -1/2 sum to -4 sixteenths-of-two, which round to a half step...
      {"0 010 11 011 1 1 1 1 1 1 1", 120, 140},
      // ... -1/2, 0, 0, -1/2 sum to -2, which round to nothing ...
      {"0 010 11 011 1 010 1 1 1 011 1", 140, 140},
      // ... and four of -2 sum to -16, a whole sample.
      {"0 010 11 0000111 1 1 1 1 1 1 1", 100, 140},
  };
  for (const auto& [moved, first, second] : cases) {
    H263Decoder fresh;
    ASSERT_EQ(fresh.Decode(FromBits(key)), H263Error::None);
    ASSERT_EQ(fresh.Decode(FromBits(kInter + "1 " + moved)), H263Error::None) << moved;
    EXPECT_EQ(fresh.Picture().u[7], 100) << moved;
    EXPECT_EQ(fresh.Picture().u[8], first) << moved;
    EXPECT_EQ(fresh.Picture().u[9], second) << moved;
    EXPECT_EQ(fresh.Picture().v[8], 128) << moved;
  }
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
  const std::string header = "00000000000000001 00001 00000000 000 00100000 00010000 ";
  const std::pair<std::string, H263Error> headers[] = {
      {"0000000000000000", H263Error::BadStream},
      {"00000000000000011 00001", H263Error::BadStream},
      {std::string(header).replace(18, 5, "00010") + "00 0 01000 0" + white + white, H263Error::BadStream},
      {std::string(header).replace(18, 5, "11111") + "00 0 01000 0" + white + white, H263Error::BadStream},
      {"00000000000000001 00001 00000000 111 00 0 01000 0" + white + white, H263Error::BadStream},
      {"00000000000000001 00001 00000000 000 00000000 00010000 00 0 01000 0" + white, H263Error::BadStream},
      // 4100 x 4100 is refused even with a bit for each of its macroblocks.
      {"00000000000000001 00001 00000000 001 0001000000000100 0001000000000100 00 0 01000 0" +
           std::string(257 * 257 * 8, '1'),
       H263Error::OutOfMemory},
  };
  const std::vector<uint8_t> good = Shown();
  using Cases = std::span<const std::pair<std::string, H263Error>>;
  for (const Cases list : {Cases(cases), Cases(headers)}) {
    for (const auto& [bits, error] : list) {
      EXPECT_EQ(Decode(bits), error) << bits;
      EXPECT_EQ(decoder.Picture().width, 32);
      EXPECT_TRUE(Shown() == good) << bits;
    }
  }
  // Nor is the reference touched: a picture of macroblocks that are not coded shows the last good one.
  ASSERT_EQ(Decode(kInter + "1 1"), H263Error::None);
  EXPECT_TRUE(Shown() == good);
}

TEST_F(H263DecoderTest, ARunPastTheBlockEndsItAndTheNextBlocksFollow) {
  // The first block has its DC level, then an escape that would place a level at position 64.
  const std::string overrun =
      "1 00010 01100100 0000011 0 0 111111 0000101 01111000 01100100 01111000 11111111 10000000 ";
  ASSERT_EQ(Decode(kIntra + overrun + kFlatMacroblock), H263Error::None);
  const DecodedFrameHead& picture = decoder.Picture();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(picture.y[y * picture.lumaStride + x], 100) << x << ", " << y;
  }
  EXPECT_THAT(Luma({8, 16, 24}), ElementsAre(120, 100, 120));
  EXPECT_EQ(picture.y[8 * picture.lumaStride], 100);
  EXPECT_EQ(picture.u[0], 128);
}

TEST_F(H263DecoderTest, SizesThatAreNoMultipleOf16AreCodedInWholeMacroblocks) {
  // 100 x 60 takes 7 x 4 macroblocks.
  const std::string header = "00000000000000001 00001 00000000 000 01100100 00111100 00 0 01000 0 ";
  std::string macroblocks;
  for (int count = 0; count < 27; ++count) macroblocks += kFlatMacroblock;
  EXPECT_NE(Decode(header + macroblocks), H263Error::None);
  ASSERT_EQ(Decode(header + macroblocks + kFlatMacroblock), H263Error::None);
  const DecodedFrameHead& picture = decoder.Picture();
  EXPECT_EQ(picture.width, 100);
  EXPECT_EQ(picture.height, 60);
  // Column 99 lies in the left half of the seventh macroblock, row 59 in the lower half of the fourth.
  EXPECT_EQ(picture.y[59 * picture.lumaStride + 99], 100);
  EXPECT_EQ(picture.y[59 * picture.lumaStride + 88], 120);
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

TEST(IntDct8x8, FlatBlocksTakeTheShortPathToTheSameValues) {
  IntDct8x8::Block flat;
  flat.fill(100);
  IntDct8x8::Forward(flat);
  EXPECT_EQ(flat[0], 800);
  EXPECT_TRUE(std::all_of(flat.begin() + 1, flat.end(), [](int value) { return value == 0; }));

  // DC alone: 800 adds 100 to every sample, -2048 takes 256 away; either is limited to the sample range.
  const std::array<int, 3> cases[] = {
      {800, 0, 100}, {800, 200, 255}, {-2048, 255, 0}, {-2048, 100, 0}, {8, 7, 8}};
  for (const auto& [dc, before, after] : cases) {
    IntDct8x8::Block block{dc};
    std::array<uint8_t, 8 * 8> pixels;
    pixels.fill(static_cast<uint8_t>(before));
    IntDct8x8::AddInverse(block, pixels.data(), 8);
    EXPECT_THAT(pixels, testing::Each(after)) << dc << " on " << before;
  }
}

// The edge operation and the order of the edges as the filter is defined, sample by sample.
class PostFilterByDefinition {
 public:
  PostFilterByDefinition(const Yuv::FrameBuffer& picture, std::span<const uint8_t> quantizers)
      : quantizers_(quantizers), columns_(picture[0].width / 16), rows_(picture[0].height / 16) {
    for (int i = 0; i < 3; ++i) {
      const Yuv::Plane& plane = picture[i];
      widths_[i] = plane.width;
      for (int y = 0; y < plane.height; ++y)
        planes_[i].insert(planes_[i].end(), plane.At(0, y), plane.At(plane.width, y));
    }
  }

  void Apply() {
    for (int g = 0; g + 1 < rows_; ++g) {
      for (int i = 0; i < columns_; ++i) {
        Horizontal(0, 16 * g + 7, 16 * i, 16, Strength(g, i));
        Horizontal(0, 16 * g + 15, 16 * i, 16, Strength(g + 1, i));
        for (int plane : {1, 2}) Horizontal(plane, 8 * g + 7, 8 * i, 8, Strength(g + 1, i));
      }
    }
    for (int i = 0; i < columns_; ++i)
      Horizontal(0, 16 * (rows_ - 1) + 7, 16 * i, 16, Strength(rows_ - 1, i));
    for (int i = 0; i + 1 < columns_; ++i) {
      for (int g = 0; g < rows_; ++g) {
        Vertical(0, 16 * i + 7, 16 * g, 16, Strength(g, i));
        Vertical(0, 16 * i + 15, 16 * g, 16, Strength(g, i + 1));
        for (int plane : {1, 2}) Vertical(plane, 8 * i + 7, 8 * g, 8, Strength(g, i + 1));
      }
    }
    for (int g = 0; g < rows_; ++g)
      Vertical(0, 16 * (columns_ - 1) + 7, 16 * g, 16, Strength(g, columns_ - 1));
  }

  const std::vector<int>& Plane(int index) const { return planes_[index]; }

 private:
  static constexpr int kStrengths[] = {0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,  6,  6,  7,  7,
                                       7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

  static void Filter(int strength, int& a, int& b, int& c, int& d) {
    const int d0 = (a - 4 * b + 4 * c - d) / 8;
    const int size = std::max(0, std::abs(d0) - std::max(0, 2 * (std::abs(d0) - strength)));
    const int d1 = d0 < 0 ? -size : size;
    const int d2 = std::clamp((a - d) / 4, -(std::abs(d1) / 2), std::abs(d1) / 2);
    b = std::clamp(b + d1, 0, 255);
    c = std::clamp(c - d1, 0, 255);
    a -= d2;
    d += d2;
  }
  int Strength(int row, int column) const { return kStrengths[quantizers_[row * columns_ + column]]; }
  int& At(int plane, int x, int y) { return planes_[plane][y * widths_[plane] + x]; }
  // The edge between row r and the row below it, or between column r and the one to its right.
  void Horizontal(int plane, int r, int first, int count, int strength) {
    for (int x = first; x < first + count; ++x)
      Filter(strength, At(plane, x, r - 1), At(plane, x, r), At(plane, x, r + 1), At(plane, x, r + 2));
  }
  void Vertical(int plane, int r, int first, int count, int strength) {
    for (int y = first; y < first + count; ++y)
      Filter(strength, At(plane, r - 1, y), At(plane, r, y), At(plane, r + 1, y), At(plane, r + 2, y));
  }

  std::span<const uint8_t> quantizers_;
  int columns_, rows_;
  std::array<int, 3> widths_{};
  std::array<std::vector<int>, 3> planes_;
};

TEST(H263PostFilter, FiltersEveryInnerEdgeWithTheStrengthOfItsMacroblock) {
  std::mt19937 random(5);
  for (const auto& [width, height] :
       {std::pair(64, 48), std::pair(48, 16), std::pair(16, 48), std::pair(16, 16)}) {
    Yuv::FrameBuffer picture;
    ASSERT_TRUE(picture.Allocate(width, height));
    // Blocks of their own level with a little texture, so that every edge is a step.
    for (const Yuv::Plane& plane : picture.Planes()) {
      for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x)
          *plane.At(x, y) = static_cast<uint8_t>((x / 8 * 37 + y / 8 * 91) % 200 + random() % 40);
      }
    }
    std::vector<uint8_t> quantizers(width / 16 * height / 16);
    for (uint8_t& quantizer : quantizers) quantizer = random() % 4 == 0 ? 0 : random() % 32;

    PostFilterByDefinition expected(picture, quantizers);
    expected.Apply();
    H263PostFilter::Apply(picture, quantizers);
    for (int i = 0; i < 3; ++i) {
      const Yuv::Plane& plane = picture[i];
      for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
          ASSERT_EQ(*plane.At(x, y), expected.Plane(i)[y * plane.width + x])
              << width << " x " << height << ", plane " << i << " at " << x << ", " << y;
        }
      }
    }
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
