// Frames from the writer beside this file, which works out what must be shown by its own arithmetic.

#include <gtest/gtest.h>

#include <random>

#include "video/arith_dct/arith_dct_decoder.h"
#include "video/arith_dct/bool_decoder.h"
#include "video/arith_dct/frame_writer.h"
#include "video/arith_dct/writer_tables.h"

namespace lirra {
namespace {

using namespace ArithDctWriter;

// The decoding rule of the arithmetic coder, kept beside the writer to show that the two agree.
class BoolReader {
 public:
  explicit BoolReader(const std::vector<uint8_t>& data) : data_(data) {
    for (int i = 0; i < 4; ++i) value_ = value_ << 8 | Byte();
  }
  bool Get(int probability) {
    const uint32_t split = 1 + (((range_ - 1) * probability) >> 8);
    bool bit = value_ >= split << 24;
    if (bit) {
      value_ -= split << 24;
      range_ -= split;
    } else {
      range_ = split;
    }
    while (range_ < 128) {
      range_ <<= 1;
      value_ <<= 1;
      if (--shift_ == 0) {
        shift_ = 8;
        value_ |= Byte();
      }
    }
    return bit;
  }

 private:
  uint8_t Byte() { return position_ < data_.size() ? data_[position_++] : 0; }
  const std::vector<uint8_t>& data_;
  uint32_t range_ = 255, value_ = 0;
  int shift_ = 8;
  size_t position_ = 0;
};

TEST(ArithDctFrameWriter, TheCoderAgreesWithItsDecodingRule) {
  std::mt19937 random(7);
  std::vector<std::pair<bool, int>> decisions;
  for (int i = 0; i < 20000; ++i) {
    const int probability = 1 + static_cast<int>(random() % 255);
    decisions.emplace_back(random() % 256 >= static_cast<unsigned>(probability), probability);
  }
  BoolWriter writer;
  for (auto [bit, probability] : decisions) writer.Put(bit, probability);
  const std::vector<uint8_t> bytes = writer.Finish();
  BoolReader reader(bytes);
  for (size_t i = 0; i < decisions.size(); ++i)
    ASSERT_EQ(reader.Get(decisions[i].second), decisions[i].first) << i;
}

// The decoder reads a decision with a branch or, for the bits of a value, without one; both must give the
// same bits and leave the same state behind.
TEST(ArithDctDecoder, ReadsEveryDecisionAlikeWithOrWithoutABranch) {
  std::mt19937 random(8);
  std::vector<std::pair<bool, int>> decisions;
  for (int i = 0; i < 30000; ++i) {
    const int probability = random() % 4 == 0 ? 128 : 1 + static_cast<int>(random() % 255);
    decisions.emplace_back(random() % 256 >= static_cast<unsigned>(probability), probability);
  }
  BoolWriter writer;
  for (auto [bit, probability] : decisions) writer.Put(bit, probability);
  const std::vector<uint8_t> bytes = writer.Finish();
  ArithDct::BoolDecoder bools(bytes);
  for (size_t i = 0; i < decisions.size(); ++i) {
    const auto probability = static_cast<ArithDct::Probability>(decisions[i].second);
    const int form = static_cast<int>(random() % 3);
    const bool bit = form == 0                         ? bools.Bool(probability)
                     : form == 1 || probability != 128 ? bools.Bit(probability) != 0
                                                       : bools.EvenBit() != 0;
    ASSERT_EQ(bit, decisions[i].first) << i;
  }
  EXPECT_FALSE(bools.Exhausted());
}

testing::AssertionResult Shows(const ArithDctDecoder& decoder, const Picture& expected) {
  const DecodedFrameHead head = decoder.Picture();
  if (!head.y) return testing::AssertionFailure() << "no picture";
  const uint8_t* planes[3] = {head.y, head.u, head.v};
  for (int plane = 0; plane < 3; ++plane) {
    const int stride = plane ? head.chromaStride : head.lumaStride;
    for (int y = 0; y < expected.PlaneHeight(plane); ++y)
      for (int x = 0; x < expected.PlaneWidth(plane); ++x)
        if (planes[plane][y * stride + x] != expected.At(plane, x, y))
          return testing::AssertionFailure()
                 << "plane " << plane << " at " << x << "," << y << ": " << int(planes[plane][y * stride + x])
                 << " in place of " << int(expected.At(plane, x, y));
  }
  return testing::AssertionSuccess();
}

// Sparse coefficients, now and then a dense block, values as a moving picture gives them: no product of
// coefficient and factor beyond 2000, which keeps every sum of the transform within 16 bits.
Coefficients RandomBlock(std::mt19937& random, bool key, int quantizer) {
  const int large = std::max(4, 2000 / (4 * Tables::kAcFactor[quantizer]));
  Coefficients block{};
  const auto pick = [&](int n) { return static_cast<int>(random() % n); };
  if (pick(4) != 0) block[0] = pick(key ? 121 : 41) - (key ? 60 : 20);
  const int shape = pick(10);
  const int count = shape < 3 ? 0 : shape < 8 ? 1 + pick(5) : 20 + pick(44);
  for (int i = 0; i < count; ++i) {
    const int index = 1 + (shape < 8 ? pick(15) : pick(63));
    block[index] = (pick(3) == 0 ? pick(2 * large + 1) - large : pick(9) - 4);
  }
  if (pick(40) == 0) block[63] = 3;  // A block that runs to the last position.
  return block;
}

struct Stream {
  const char* name;
  int version, profile;
  bool huffman, secondPartition;
  int filterMode, varianceCode, maxVectorLength, bicubicSet;
  bool loopFilter;
};

class ArithDctRoundTrip : public testing::TestWithParam<Stream> {};

TEST_P(ArithDctRoundTrip, DecodesWhatTheWriterWorkedOut) {
  const Stream& stream = GetParam();
  std::mt19937 random(11 + stream.version * 3 + stream.profile + stream.huffman);
  const auto pick = [&](int n) { return static_cast<int>(random() % n); };
  Encoder encoder;
  ArithDctDecoder decoder;
  decoder.SetPostProcessing(1);
  constexpr int kColumns = 6, kRows = 4;
  for (int frame = 0; frame < 12; ++frame) {
    FramePlan plan;
    plan.key = frame == 0 || frame == 7;
    plan.quantizer = pick(64);
    plan.version = stream.version;
    plan.profile = stream.profile;
    plan.huffman = stream.huffman;
    plan.secondPartition = stream.secondPartition;
    plan.columns = kColumns;
    plan.rows = kRows;
    plan.goldenRefresh = frame == 3;
    plan.loopFilter = stream.loopFilter && frame % 2 == 1;
    plan.filterMode = stream.filterMode;
    plan.varianceCode = stream.varianceCode;
    plan.maxVectorLength = stream.maxVectorLength;
    plan.bicubicSet = (stream.bicubicSet + frame) % 16;
    plan.sendFilter = frame % 3 == 1;
    // Model updates now and then, so that the carried and kept probabilities matter.
    if (frame % 2 == 0) {
      plan.dcUpdates = {{0, 100}, {11 + 2, 20 + frame}, {5, 64}};
      plan.acUpdates = {{2, 90}, {((1 * 2 + 0) * 6 + 2) * 11 + 3, 30}, {((2 * 2 + 1) * 6 + 5) * 11 + 0, 127}};
      plan.zeroRunUpdates = {{3, 50}, {14 + 8, 0}};
    }
    if (frame == 0 || frame == 5) plan.bandUpdates = {{5, 0}, {12, 1}, {40, 2}};
    if (frame == 2) {
      plan.modeRows = {3, 4, 14};
      plan.modeDeltas[1] = {4, -8, 12, 16, -20, 24, 0, 40, -44, 8, 0, 0, 4, 4, 0, 0, 0, 0, 0, -400};
      plan.vectorUpdates = {{0, 60}, {1, 0}, {2 + 3, 90}, {17 + 9 + 7, 10}};
    }
    for (int i = 0; i < kColumns * kRows; ++i) {
      MacroblockPlan macroblock;
      macroblock.mode = pick(10);
      const auto vector = [&] { return Vector{pick(161) - 80, pick(121) - 60}; };
      macroblock.vector = vector();
      for (int b = 0; b < 4; ++b) {
        macroblock.blockModes[b] = std::array{0, 2, 3, 4}[pick(4)];
        macroblock.blockVectors[b] = vector();
      }
      for (Coefficients& block : macroblock.coefficients)
        block = RandomBlock(random, plan.key, plan.quantizer);
      plan.macroblocks.push_back(macroblock);
    }
    const std::vector<uint8_t> bytes = encoder.Encode(plan);
    ASSERT_TRUE(decoder.Decode(bytes, {16 * kColumns, 16 * kRows})) << "frame " << frame;
    ASSERT_TRUE(Shows(decoder, encoder.Reconstruction())) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ArithDctRoundTrip,
                         testing::Values(Stream{"simple", 6, 0, false, false, 0, 0, 0, 0, false},
                                         Stream{"simpleHuffman", 6, 0, true, false, 0, 0, 0, 0, false},
                                         Stream{"version7", 7, 0, false, true, 0, 0, 0, 0, false},
                                         Stream{"oneBilinear", 6, 1, false, false, 0, 0, 0, 0, true},
                                         Stream{"oneBicubic", 6, 1, false, true, 1, 0, 0, 0, true},
                                         Stream{"oneChosen", 6, 1, false, true, 2, 3, 2, 0, true},
                                         Stream{"eightChosen", 8, 1, false, false, 2, 9, 0, 4, true},
                                         Stream{"eightHuffman", 8, 2, true, true, 2, 0, 1, 9, true},
                                         Stream{"eightBicubic", 8, 3, false, true, 1, 0, 0, 10, false}),
                         [](const testing::TestParamInfo<Stream>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lirra

namespace lirra {
namespace {

using namespace ArithDctWriter;

FramePlan DenseFrame(std::mt19937& random, bool key, int columns, int rows) {
  FramePlan plan;
  plan.key = key;
  plan.quantizer = 24;
  plan.columns = columns;
  plan.rows = rows;
  for (int i = 0; i < columns * rows; ++i) {
    MacroblockPlan macroblock;
    macroblock.mode = key ? 1 : static_cast<int>(random() % 10);
    macroblock.vector = {static_cast<int>(random() % 41) - 20, static_cast<int>(random() % 41) - 20};
    for (Coefficients& block : macroblock.coefficients) block = RandomBlock(random, key, plan.quantizer);
    plan.macroblocks.push_back(macroblock);
  }
  return plan;
}

std::vector<uint8_t> Copy(const DecodedFrameHead& head) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < head.height; ++y)
    samples.insert(samples.end(), head.y + y * head.lumaStride, head.y + y * head.lumaStride + head.width);
  for (const uint8_t* chroma : {head.u, head.v})
    for (int y = 0; y < head.height / 2; ++y)
      samples.insert(samples.end(), chroma + y * head.chromaStride,
                     chroma + y * head.chromaStride + head.width / 2);
  return samples;
}

// A frame that ends long before its last macroblock is refused, and the picture before it stays on show
// and in use as the reference.
TEST(ArithDctDecoder, AFrameCutShortIsRefused) {
  struct Kind {
    int profile;
    bool huffman, secondPartition;
  };
  for (const Kind kind :
       {Kind{0, false, false}, Kind{0, true, false}, Kind{1, false, false}, Kind{1, false, true}}) {
    std::mt19937 random(3);
    Encoder encoder;
    ArithDctDecoder decoder;
    decoder.SetPostProcessing(1);
    const auto frame = [&](bool key) {
      FramePlan plan = DenseFrame(random, key, 5, 4);
      plan.profile = kind.profile;
      plan.huffman = kind.huffman;
      plan.secondPartition = kind.secondPartition;
      return plan;
    };
    ASSERT_TRUE(decoder.Decode(encoder.Encode(frame(true)), {80, 64}));
    const std::vector<uint8_t> shown = Copy(decoder.Picture());
    Encoder spare = encoder;
    for (const bool key : {true, false}) {
      std::vector<uint8_t> cut = Encoder(spare).Encode(frame(key));
      cut.resize(cut.size() * 3 / 5);
      EXPECT_FALSE(decoder.Decode(cut, {80, 64})) << "key " << key << " Huffman " << kind.huffman;
      EXPECT_EQ(Copy(decoder.Picture()), shown);
    }
    ASSERT_TRUE(decoder.Decode(encoder.Encode(frame(false)), {80, 64}));
    EXPECT_TRUE(Shows(decoder, encoder.Reconstruction()));
  }
}

// A frame that is decoded but cannot be shown at the asked size leaves no picture in the buffer that the
// next frame, perhaps a damaged one, is written into.
TEST(ArithDctDecoder, APictureRefusedForItsSizeLeavesNoStaleView) {
  std::mt19937 random(5);
  Encoder encoder;
  ArithDctDecoder decoder;
  decoder.SetPostProcessing(1);
  ASSERT_TRUE(decoder.Decode(encoder.Encode(DenseFrame(random, true, 5, 4)), {80, 64}));
  const std::vector<uint8_t> first = Copy(decoder.Picture());
  EXPECT_FALSE(decoder.Decode(encoder.Encode(DenseFrame(random, true, 5, 4)), {81, 64}));
  std::vector<uint8_t> cut = encoder.Encode(DenseFrame(random, false, 5, 4));
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(decoder.Decode(cut, {80, 64}));
  if (decoder.Picture().y) {
    EXPECT_EQ(Copy(decoder.Picture()), first);
  }
}

// Vectors that reach far outside the picture read its repeated edge.
TEST(ArithDctDecoder, VectorsBeyondTheBorderReadTheEdge) {
  std::mt19937 random(4);
  Encoder encoder;
  ArithDctDecoder decoder;
  decoder.SetPostProcessing(1);
  FramePlan key = DenseFrame(random, true, 6, 4);
  key.profile = 1;
  key.filterMode = 1;
  ASSERT_TRUE(decoder.Decode(encoder.Encode(key), {96, 64}));
  for (const int sign : {1, -1}) {
    FramePlan inter = DenseFrame(random, false, 6, 4);
    inter.loopFilter = sign < 0;
    for (int i = 0; i < 24; ++i) {
      const int row = i / 6, column = i % 6;
      inter.macroblocks[i].mode = sign > 0 ? 2 : 6;
      inter.macroblocks[i].vector = {sign * (200 * (column + 1) + 1), -sign * (180 * (row + 1) + 2)};
    }
    ASSERT_TRUE(decoder.Decode(encoder.Encode(inter), {96, 64}));
    EXPECT_TRUE(Shows(decoder, encoder.Reconstruction())) << sign;
  }
}

// Pictures whose samples are worked out by hand: a left block of 123 beside a right one of 133, at
// quantizer 10 (DC -1 and 1, 168 x -1 + 15 >> 5 = -5 and 168 + 15 >> 5 = 5).
TEST(ArithDctDecoder, ShowsHandWorkedSamples) {
  FramePlan key;
  key.quantizer = 10;
  MacroblockPlan halves;
  // The DC differences that give -1, 1, -1, 1 and chroma 0 after prediction.
  halves.coefficients[0][0] = -1;
  halves.coefficients[1][0] = 2;
  halves.coefficients[2][0] = 0;
  halves.coefficients[3][0] = 1;
  halves.coefficients[4][0] = halves.coefficients[5][0] = -128;
  key.macroblocks = {halves};
  const std::vector<uint8_t> keyFrame = Encoder().Encode(key);

  using Row = std::array<int, 16>;
  constexpr Row kDecoded = {123, 123, 123, 123, 123, 123, 123, 123, 133, 133, 133, 133, 133, 133, 133, 133};
  // Level 1: both sides flat, f = B((3 x 10 + 4) >> 3) = 4, of which the outer pixels take 2.
  constexpr Row kSimple = {123, 123, 123, 123, 123, 123, 125, 127, 129, 131, 133, 133, 133, 133, 133, 133};
  // Levels 2 and 3: below the flatness threshold 42 / 2 + 2 = 23, the nine-tap smoothing; no activity, so
  // no deringing.
  constexpr Row kStrong = {123, 123, 123, 123, 123, 124, 126, 127, 129, 131, 132, 133, 133, 133, 133, 133};
  const struct {
    int setting;
    Row row;
    std::vector<int> rows;
  } cases[] = {{1, kDecoded, {0, 7, 8, 15}},
               {2, kSimple, {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15}},
               {3, kStrong, {0, 3, 4, 7, 8, 11, 12, 15}},
               {4, kStrong, {0, 3, 4, 7, 8, 11, 12, 15}}};
  for (const auto& c : cases) {
    ArithDctDecoder decoder;
    decoder.SetPostProcessing(c.setting);
    ASSERT_TRUE(decoder.Decode(keyFrame, {16, 16}));
    const DecodedFrameHead head = decoder.Picture();
    for (const int y : c.rows)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(head.y[y * head.lumaStride + x], c.row[x]) << c.setting << ": " << x << "," << y;
    EXPECT_EQ(head.u[3 * head.chromaStride + 5], 128);
  }

  // Moved by a quarter pixel to the right: 3/4 of each pixel and 1/4 of the one to its left, so the first
  // column of the right block is (32 x 123 + 96 x 133 + 64) >> 7 = 131. The chroma vector is -1/8 of a
  // pixel of the flat 128.
  Encoder encoder;
  ArithDctDecoder decoder;
  decoder.SetPostProcessing(1);
  ASSERT_TRUE(decoder.Decode(encoder.Encode(key), {16, 16}));
  FramePlan inter = key;
  inter.key = false;
  inter.macroblocks[0] = MacroblockPlan{.mode = 2, .vector = {-1, 0}};
  ASSERT_TRUE(decoder.Decode(encoder.Encode(inter), {16, 16}));
  const DecodedFrameHead head = decoder.Picture();
  constexpr Row kMoved = {123, 123, 123, 123, 123, 123, 123, 123, 131, 133, 133, 133, 133, 133, 133, 133};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(head.y[y * head.lumaStride + x], kMoved[x]) << x << "," << y;
  EXPECT_EQ(head.v[7 * head.chromaStride + 7], 128);

  // The finest DC step: 188 + 15 >> 5 = 6.
  FramePlan finest;
  finest.quantizer = 0;
  finest.macroblocks.resize(1);
  finest.macroblocks[0].coefficients[0][0] = 1;
  ASSERT_TRUE(decoder.Decode(Encoder().Encode(finest), {16, 16}));
  EXPECT_EQ(decoder.Picture().y[0], 134);
}

}  // namespace
}  // namespace lirra
