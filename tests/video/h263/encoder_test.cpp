#include <gtest/gtest.h>

#include <random>

#include "video/h263/h263_decoder.h"
#include "video/h263/h263_encoder.h"
#include "video/h263/motion_search.h"
#include "video/h263/rate_control.h"
#include "video/moving_scene.h"
#include "video/yuv/frame_converter.h"

namespace lirra {
namespace {

std::vector<uint32_t> PixelsOf(const DecodedFrameHead& picture) {
  std::vector<uint32_t> pixels(picture.width * picture.height);
  FrameConverter::ConvertFrame(
      picture, {reinterpret_cast<uint8_t*>(pixels.data()), picture.width, picture.height, 4 * picture.width});
  return pixels;
}

class SceneCoder {
 public:
  static constexpr int kWidth = 150, kHeight = 101;

  explicit SceneCoder(const EncoderParams& params) : encoder_(H263Encoder::Create(kWidth, kHeight, params)) {}

  EncodedPicture Code(int frame, const EncodeRequest& request) {
    source_ = MovingScene(kWidth, kHeight, frame);
    std::vector<uint8_t> output(encoder_->MaxPictureBytes());
    const EncodedPicture picture =
        encoder_->Encode({source_.data(), kWidth, kHeight, 3 * kWidth}, request, output);
    if (picture.size == 0) return picture;
    EXPECT_EQ(decoder_.Decode(std::span(output).first(picture.size)), H263Error::None);
    EXPECT_TRUE(PixelsOf(decoder_.Picture()) == PixelsOf(encoder_->Reconstruction())) << "frame " << frame;
    return picture;
  }

  double MeanGreenError() const {
    const auto pixels = PixelsOf(decoder_.Picture());
    double sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      sum += std::abs(static_cast<int>(pixels[i] >> 8 & 255) - source_[3 * i + 1]);
    return sum / pixels.size();
  }

 private:
  std::unique_ptr<H263Encoder> encoder_;
  H263Decoder decoder_;
  std::vector<uint8_t> source_;
};

TEST(H263Encoder, MotionSearchSavesBitsAndKeepsThePicture) {
  size_t sizes[2] = {};
  for (const bool search : {false, true}) {
    SceneCoder coder({.motionSearch = search});
    for (int frame = 0; frame < 8; ++frame) {
      sizes[search] += coder.Code(frame, {.keyFrame = frame == 0, .quality = frame == 0 ? 100 : 90}).size;
      EXPECT_LT(coder.MeanGreenError(), 3);
    }
  }
  EXPECT_LT(sizes[1], sizes[0] * 0.85);
}

TEST(H263Encoder, HoldsTheByteRateOverTenSeconds) {
  for (const bool search : {false, true}) {
    SceneCoder coder({.disposableInterval = 1, .motionSearch = search});
    double bytes = 0;
    for (int frame = 0; frame < 150; ++frame) {
      const int phase = frame % 15;
      const EncodedPicture picture =
          coder.Code(frame, {.keyFrame = phase == 0, .bytesPerFrame = 1092, .frameRate = 15});
      EXPECT_EQ(static_cast<int>(picture.type), phase == 0 ? 0 : 1 + phase % 2);
      bytes += picture.size;
    }
    EXPECT_NEAR(bytes / 150, 1092, 1092 * 0.15) << (search ? "with" : "without") << " motion search";
  }
}

TEST(H263Encoder, DropsFramesRatherThanQualityAndReportsMotion) {
  SceneCoder dropping({.droppingQuality = 90});
  int dropped = 0;
  for (int frame = 0; frame < 10; ++frame) dropped += dropping.Code(frame, {frame == 0, 400}).size == 0;
  EXPECT_GT(dropped, 3);

  SceneCoder still({});
  EXPECT_EQ(still.Code(0, {true, 0, 100, 30}).similarity, std::nullopt);
  EXPECT_GE(still.Code(0, {true, 0, 100, 30}).similarity, 99);
  EXPECT_LT(still.Code(20, {false, 0, 100, 30}).similarity, 75);
}

// The bits from `first` on, most significant first.
int BitsAt(std::span<const uint8_t> bytes, int first, int count) {
  int value = 0;
  for (int bit = first; bit < first + count; ++bit)
    value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
  return value;
}

std::vector<uint8_t> Gray(int width, int height) { return std::vector<uint8_t>(3 * width * height, 128); }

TEST(H263Encoder, WritesTheSizeCodeThatFits) {
  // Start code, version and temporal reference come first.
  const std::array<int, 3> cases[] = {{352, 288, 2}, {160, 120, 6}, {255, 200, 0},
                                      {300, 200, 1}, {300, 256, 1}, {16, 256, 1}};
  for (const auto [width, height, code] : cases) {
    const auto encoder = H263Encoder::Create(width, height, {});
    std::vector<uint8_t> output(encoder->MaxPictureBytes());
    const auto scene = Gray(width, height);
    const EncodedPicture picture = encoder->Encode({scene.data(), width, height, 3 * width}, {true}, output);
    ASSERT_EQ(picture.error, H263Error::None);
    EXPECT_EQ(BitsAt(output, 0, 22), 33);
    EXPECT_EQ(BitsAt(output, 30, 3), code) << width << " x " << height;
    const auto header = H263Decoder::ParseHeader(std::span(output).first(picture.size));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, width);
    EXPECT_EQ(header->height, height);
  }
}

TEST(H263Encoder, CodesAGrayMacroblockInItsFewestBits) {
  // 16 x 16 has size code 0, so its header takes 58 bits; its quantizer is the one of quality 100.
  const auto encoder = H263Encoder::Create(16, 16, {});
  const auto scene = Gray(16, 16);
  std::vector<uint8_t> output(encoder->MaxPictureBytes());
  EncodedPicture picture = encoder->Encode({scene.data(), 16, 16, 48}, {true, 0, 100}, output);
  ASSERT_EQ(picture.error, H263Error::None);
  EXPECT_EQ(BitsAt(output, 52, 5), 1);
  ASSERT_EQ(encoder->Reconstruction().u[0], 128);
  // Intra with no block coded, four luma DC levels, and the chroma level of 128 written as 255.
  EXPECT_EQ(BitsAt(output, 58, 5), 0b10011);
  const int luma = encoder->Reconstruction().y[0];
  for (int block = 0; block < 4; ++block) EXPECT_EQ(BitsAt(output, 63 + 8 * block, 8), luma);
  EXPECT_EQ(BitsAt(output, 95, 16), 0xFFFF);
  EXPECT_EQ(picture.size, 14u);

  // The same picture again is a macroblock that is not coded: one bit.
  picture = encoder->Encode({scene.data(), 16, 16, 48}, {false, 0, 100}, output);
  ASSERT_EQ(picture.error, H263Error::None);
  EXPECT_EQ(picture.type, H263PictureType::Inter);
  EXPECT_EQ(picture.size, 8u);
  EXPECT_EQ(BitsAt(output, 58, 1), 1);
}

TEST(H263Encoder, KeepsTheLastThreeBytesOfTheBufferFree) {
  const auto encoder = H263Encoder::Create(16, 16, {});
  const auto scene = Gray(16, 16);
  std::vector<uint8_t> output(encoder->MaxPictureBytes());
  const size_t size = encoder->Encode({scene.data(), 16, 16, 48}, {true, 0, 100}, output).size;
  for (const size_t bytes : {size_t{3}, size + 2, size + 3}) {
    std::vector<uint8_t> buffer(bytes, 0xA5);
    const EncodedPicture picture = encoder->Encode({scene.data(), 16, 16, 48}, {true, 0, 100}, buffer);
    EXPECT_EQ(picture.error, bytes == size + 3 ? H263Error::None : H263Error::BufferFull) << bytes;
    EXPECT_EQ(std::vector<uint8_t>(buffer.end() - 3, buffer.end()), std::vector<uint8_t>(3, 0xA5)) << bytes;
  }
}

TEST(H263Encoder, NoPictureOutgrowsTheLargestBuffer) {
  // Noise at the finest quantizer escapes nearly every coefficient.
  constexpr int kSize = 64;
  std::mt19937 random(6);
  std::vector<uint8_t> noise(3 * kSize * kSize);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  const auto encoder = H263Encoder::Create(kSize, kSize, {});
  std::vector<uint8_t> output(encoder->MaxPictureBytes());
  const EncodedPicture picture =
      encoder->Encode({noise.data(), kSize, kSize, 3 * kSize}, {true, 0, 100}, output);
  EXPECT_EQ(picture.error, H263Error::None);
  EXPECT_GT(picture.size, output.size() / 2);
}

TEST(H263Encoder, CountsTemporalReferencesModulo256) {
  const auto encoder = H263Encoder::Create(16, 16, {});
  const auto scene = Gray(16, 16);
  std::vector<uint8_t> output(encoder->MaxPictureBytes());
  for (int frame = 0; frame < 258; ++frame) {
    const EncodedPicture picture = encoder->Encode({scene.data(), 16, 16, 48}, {frame == 0, 0, 50}, output);
    EXPECT_EQ(H263Decoder::ParseHeader(std::span(output).first(picture.size))->temporalReference,
              frame % 256);
  }
}

TEST(H263RateControl, WithoutTargetQualityFixesTheQuantizer) {
  const std::array<int, 3> cases[] = {{100, 31, 1}, {50, 31, 16},  {0, 31, 31},
                                      {0, 10, 10},  {-20, 31, 31}, {150, 31, 1}};
  for (const auto [quality, maxQuantizer, quantizer] : cases) {
    H263RateControl rate;
    rate.BeginFrame({.quality = quality, .maxQuantizer = maxQuantizer, .macroblocks = 4});
    rate.BeginPicture(false);
    EXPECT_EQ(rate.Quantizer(), quantizer) << quality;
    for (int macroblock = 0; macroblock < 4; ++macroblock) {
      EXPECT_EQ(rate.StepQuantizer(), 0);
      rate.CountMacroblock();
      rate.EndRow(100000);
    }
    EXPECT_FALSE(rate.DropFrame());
  }
}

TEST(H263RateControl, SteersRowByRowAndCarriesTheBalance) {
  constexpr int kTarget = 8000, kMacroblocks = 10;
  H263RateControl rate;
  rate.BeginFrame({.targetBits = kTarget, .macroblocks = kMacroblocks});
  rate.BeginPicture(true);
  EXPECT_EQ(rate.Quantizer(), 5);
  for (int macroblock = 0; macroblock < kMacroblocks; ++macroblock) {
    EXPECT_EQ(rate.StepQuantizer(), 0);
    rate.CountMacroblock();
    rate.EndRow(kTarget * 4);
  }
  rate.EndPicture(kTarget);

  // Half the picture has spent the bits of all of it: 5 x (1 + 1.2 x 4000 / 8000) + 0.5 gives 8.
  rate.BeginPicture(false);
  std::vector<int> quantizers;
  for (int macroblock = 0; macroblock < kMacroblocks; ++macroblock) {
    rate.StepQuantizer();
    quantizers.push_back(rate.Quantizer());
    rate.CountMacroblock();
    if (macroblock == 4) rate.EndRow(kTarget);
  }
  EXPECT_EQ(quantizers, (std::vector<int>{5, 5, 5, 5, 5, 7, 8, 8, 8, 8}));
  // A macroblock that is not coded gives its change back.
  rate.BeginPicture(false);
  rate.EndRow(2 * kTarget);
  const int before = rate.Quantizer();
  rate.TakeBack(rate.StepQuantizer());
  EXPECT_EQ(rate.Quantizer(), before);
}

TEST(H263RateControl, AfterAnInterPictureKeyPicturesGetAFinerQuantizer) {
  constexpr int kTarget = 8000, kMacroblocks = 10;
  H263RateControl rate;
  rate.BeginFrame({.targetBits = kTarget, .macroblocks = kMacroblocks});
  rate.BeginPicture(true);
  for (int macroblock = 0; macroblock < kMacroblocks; ++macroblock) rate.CountMacroblock();
  rate.EndPicture(kTarget);
  // 5, 5, 5, 5, 5, 7, 8, 8, 8, 8 have the mean 6.4.
  rate.BeginPicture(false);
  for (int macroblock = 0; macroblock < kMacroblocks; ++macroblock) {
    rate.StepQuantizer();
    rate.CountMacroblock();
    if (macroblock == 4) rate.EndRow(kTarget);
  }
  // Twice the target leaves a balance of minus one target.
  rate.EndPicture(2 * kTarget);
  rate.BeginPicture(false);
  EXPECT_EQ(rate.Quantizer(), 6);
  rate.BeginPicture(true);
  EXPECT_EQ(rate.Quantizer(), 3);
  rate.BeginFrame({.targetBits = kTarget, .ownKeyFrameQuantizer = false, .macroblocks = kMacroblocks});
  rate.BeginPicture(true);
  EXPECT_EQ(rate.Quantizer(), 6);

  EXPECT_TRUE(rate.DropFrame());
  EXPECT_FALSE(rate.DropFrame());
}

TEST(H263MotionSearch, ForcedUpdatesFallDueAtTheirPhase) {
  Yuv::FrameBuffer still;
  ASSERT_TRUE(still.Allocate(32, 16));
  still.Fill(90);
  H263::MotionSearch search(2);
  // From the first state, the first two phases drawn are 12 and 88.
  search.RandomiseUpdateCounters();
  std::vector<int> due[2];
  for (int picture = 1; picture <= 300; ++picture) {
    for (int column = 0; column < 2; ++column) {
      const H263::MacroblockChoice choice = search.Choose(still[0], still[0], 0, column, true);
      if (H263::IsIntra(choice.type))
        due[column].push_back(picture);
      else
        EXPECT_EQ(choice.vectors[0], Yuv::MotionVector());
    }
  }
  EXPECT_EQ(due[0], (std::vector<int>{120, 252}));
  EXPECT_EQ(due[1], (std::vector<int>{44, 176}));
}

TEST(H263MotionSearch, CodesAfreshWhatThePredictionCannotReach) {
  Yuv::FrameBuffer reference, input;
  ASSERT_TRUE(reference.Allocate(16, 16));
  ASSERT_TRUE(input.Allocate(16, 16));
  reference.Fill(0);
  reference.ExtendBorders();
  // Against a spread of 0, a difference of 512 still predicts, as the zero vector is favoured by 100 and
  // prediction by 500 more; one of 768 does not.
  for (const auto& [level, intra] : {std::pair(2, false), std::pair(3, true), std::pair(200, true)}) {
    input.Fill(static_cast<uint8_t>(level));
    for (const bool search : {false, true}) {
      H263::MotionSearch choices(1);
      EXPECT_EQ(H263::IsIntra(choices.Choose(input[0], reference[0], 0, 0, search).type), intra) << level;
    }
  }
}

TEST(H263MotionSearch, SimilarityFallsWithTheLargestDifference) {
  Yuv::FrameBuffer one, other;
  ASSERT_TRUE(one.Allocate(32, 16));
  ASSERT_TRUE(other.Allocate(32, 16));
  one.Fill(219);
  other.Fill(219);
  EXPECT_EQ(H263::MeasureSimilarity(one[0], other[0], 219, 30), 100);
  other.Fill(0);
  // h = 0, and 3000 x 0.14 / 30 gives 14; below 10 frames a second the time counts as 10.
  EXPECT_EQ(H263::MeasureSimilarity(one[0], other[0], 219, 30), 14);
  EXPECT_EQ(H263::MeasureSimilarity(one[0], other[0], 219, 5), 42);
  EXPECT_EQ(H263::MeasureSimilarity(one[0], other[0], 255, 30), 26);  // h = 14, and 14 + 86 x 4.2 / 30.
}

}  // namespace
}  // namespace lirra
