#include <gtest/gtest.h>

#include "video/h263/h263_decoder.h"
#include "video/h263/h263_encoder.h"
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
  SceneCoder coder({.disposableInterval = 1, .motionSearch = false});
  double bytes = 0;
  for (int frame = 0; frame < 150; ++frame) {
    const int phase = frame % 15;
    const EncodedPicture picture =
        coder.Code(frame, {.keyFrame = phase == 0, .bytesPerFrame = 1092, .frameRate = 15});
    EXPECT_EQ(static_cast<int>(picture.type), phase == 0 ? 0 : 1 + phase % 2);
    bytes += picture.size;
  }
  EXPECT_NEAR(bytes / 150, 1092, 1092 * 0.15);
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

}  // namespace
}  // namespace lirra
