#include "video/video_decoder.h"

#include <gtest/gtest.h>

#include "player/display/display.h"
#include "render/display_object.h"
#include "render/raster/bitmap_buffer.h"
#include "render/raster/external_pixels.h"
#include "stream/rtmp/media_message.h"
#include "support/test_player.h"
#include "video/camera/h263_video_encoder.h"
#include "video/moving_scene.h"
#include "video/scene_difference.h"
#include "video/writers/dct_encoder.h"
#include "video/writers/screen_encoder.h"

namespace lirra {
namespace {

constexpr int kClipWidth = 96, kClipHeight = 64, kClipFrames = 12, kClipKeyInterval = 8;

dct::Planes ClipPlanes(int frame) {
  return dct::PlanesFromBgr(MovingScene(kClipWidth, kClipHeight, frame), kClipWidth, kClipHeight);
}

// Opaque, but for the last column of macroblocks.
dct::Planes AlphaPlanes(int width = kClipWidth) {
  dct::Planes planes = {dct::Plane(width, kClipHeight, 255), dct::Plane(width / 2, kClipHeight / 2),
                        dct::Plane(width / 2, kClipHeight / 2)};
  for (int i = 0; i < 16 * kClipHeight; ++i) planes[0].Set(width - 16 + i % 16, i / 16, 0);
  return planes;
}

// The frames of the moving scene as a movie holds them.
std::vector<build::Bytes> EncodeClip(int codec) {
  H263VideoEncoder h263;
  screen::Encoder screen({.codec = codec, .width = kClipWidth, .height = kClipHeight, .blockWidth = 32});
  dct::Encoder color({.seed = 1}), alpha;
  std::vector<build::Bytes> frames;
  for (int frame = 0; frame < kClipFrames; ++frame) {
    const bool key = frame % kClipKeyInterval == 0;
    const std::vector<uint8_t> scene = MovingScene(kClipWidth, kClipHeight, frame);
    if (codec == 2) {
      const CameraSettings settings{.keyFrameInterval = kClipKeyInterval, .bandwidth = 0, .quality = 95};
      const MediaMessagePtr message =
          h263.Encode({settings, 12, {scene.data(), kClipWidth, kClipHeight, 3 * kClipWidth}});
      frames.emplace_back(message->Payload().begin() + 1, message->Payload().end());
    } else if (codec == 3 || codec == 6) {
      frames.push_back(screen.Encode(scene, key));
    } else {
      frames.push_back(color.Encode(ClipPlanes(frame), {key, 60}));
      if (codec == 5) frames.back() = dct::WithAlpha(frames.back(), alpha.Encode(AlphaPlanes(), {key, 63}));
    }
  }
  return frames;
}

// It shows the frames in the given order, one a movie frame, each with the script of its place if there is
// one.
build::Movie ClipMovie(int codec, const std::vector<build::Bytes>& frames, const std::vector<int>& order,
                       build::Matrix matrix = {}, const std::vector<std::string>& scripts = {}) {
  constexpr uint8_t kNoDeblocking = 1 << 1;
  build::Movie movie({.width = 200, .height = 200, .background = 0x0000FF});
  const build::Id video = movie.Define(
      build::Video{static_cast<uint8_t>(codec), kClipWidth, kClipHeight, kClipFrames, kNoDeblocking});
  for (int frame = 0; frame < std::ssize(frames); ++frame) movie.VideoFrame(video, frame, frames[frame]);
  movie.Place(1, video, {.name = "video", .matrix = matrix});
  for (size_t at = 0; at < order.size(); ++at) {
    movie.Move(1, {.ratio = static_cast<uint16_t>(order[at])});
    if (at < scripts.size()) movie.Script(scripts[at]);
    movie.ShowFrame();
  }
  return movie;
}

Picture LastPictureOf(int codec, const std::vector<build::Bytes>& frames, const std::vector<int>& order,
                      build::Matrix matrix = {}) {
  TestPlayer player;
  player.Play(ClipMovie(codec, frames, order, matrix));
  for (size_t at = 1; at < order.size(); ++at, player.RunFrames()) player.Capture();
  return player.Capture();
}

class EmbeddedVideo : public testing::TestWithParam<int> {
 protected:
  Picture Shown(const std::vector<int>& order, build::Matrix matrix = {}) {
    return LastPictureOf(GetParam(), frames, order, matrix);
  }

  std::vector<build::Bytes> frames = EncodeClip(GetParam());
};

TEST_P(EmbeddedVideo, PlaysTheScene) {
  TestPlayer player;
  player.Play(ClipMovie(GetParam(), frames, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  for (int frame = 0; frame < kClipFrames; ++frame, player.RunFrames()) {
    std::vector<uint8_t> scene = MovingScene(kClipWidth, kClipHeight, frame);
    for (int at = 0; GetParam() == 5 && at < std::ssize(scene); ++at) {
      if (at / 3 % kClipWidth >= kClipWidth - 16) scene[at] = at % 3 == 0 ? 255 : 0;
    }
    EXPECT_LE(SceneDifference(player.Capture(), scene, kClipWidth), GetParam() == 3 ? 0 : 5)
        << "frame " << frame;
  }
}

TEST_P(EmbeddedVideo, SeeksToThePictureOfLinearPlay) {
  for (const build::Matrix matrix : {build::Matrix(), build::Scaled(2, 1.5), build::Rotated(30, 60, 10)}) {
    const Picture linear = Shown({0, 1, 2, 3}, matrix);
    EXPECT_TRUE(Shown({10, 3}, matrix) == linear);
    EXPECT_TRUE(Shown({1, 3}, matrix) == linear);
    EXPECT_FALSE(Shown({2}, matrix) == linear);
  }
}

TEST_P(EmbeddedVideo, ScalesAndRotates) {
  const Picture plain = Shown({4});
  const Picture doubled = Shown({4}, build::Scaled(2, 2));
  const Picture turned = Shown({4}, build::Rotated(90, kClipHeight, 0));
  for (int i = 0; i < kClipWidth * kClipHeight; ++i) {
    const int x = i % kClipWidth, y = i / kClipWidth;
    const uint32_t pixel = plain.At(x, y);
    const uint8_t channels[] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                                static_cast<uint8_t>(pixel >> 16)};
    // The two color formulas differ a little.
    ASSERT_LE(SceneDifference({1, 1, {doubled.At(2 * x + 1, 2 * y + 1)}}, channels, 1), 3) << x << ", " << y;
    ASSERT_LE(SceneDifference({1, 1, {turned.At(kClipHeight - 1 - y, x)}}, channels, 1), 3) << x << ", " << y;
  }
}

TEST_P(EmbeddedVideo, ADamagedFrameLeavesTheLastPicture) {
  frames[2].resize(2);
  EXPECT_TRUE(Shown({1, 2}) == Shown({1}));
  EXPECT_TRUE(Shown({2}) == Shown({1}));
}

INSTANTIATE_TEST_SUITE_P(Codecs, EmbeddedVideo, testing::Values(2, 3, 4, 5));

TEST(VideoClass, ClearsSmoothsAndReports) {
  TestPlayer player;
  player.Play(ClipMovie(
      4, EncodeClip(4), {0, 0, 0, 0, 1}, build::Scaled(2, 2),
      {"trace([video instanceof Video, video.width, video.smoothing, video.deblocking]);",
       "video.width = 5; video.deblocking = 9; trace([video.width, video.height, video.deblocking]);"
       "video.deblocking = -1; trace(video.deblocking); _quality = 'BEST';",
       "video.smoothing = true;", "video.clear();"}));
  // Frames are decoded when they are drawn.
  player.Capture();
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "true,0,false,1\n96,64,7\n0\n");
  const Picture blocky = player.Capture();
  EXPECT_EQ(blocky.At(100, 20), blocky.At(101, 20));
  player.RunFrames();
  EXPECT_FALSE(player.Capture() == blocky);
  EXPECT_NEAR(player.Pixel(100, 20) & 0xFF, blocky.At(100, 20) & 0xFF, 10);
  player.RunFrames();
  EXPECT_EQ(player.Pixel(100, 20), 0x0000FFu);
  player.RunFrames();
  EXPECT_NE(player.Pixel(100, 20), 0x0000FFu);
}

TEST(VideoDecoder, TheSecondScreenCodecIsNotForMovies) {
  TestPlayer player;
  player.Play(ClipMovie(6, EncodeClip(6), {0}));
  EXPECT_EQ(player.Pixel(10, 10), 0x0000FFu);
}

TEST(VideoDecoder, AVideoOfNoFramesShowsNothing) {
  build::Movie movie({.width = 200, .height = 200, .background = 0x0000FF});
  const build::Id video = movie.Define(build::Video{2, kClipWidth, kClipHeight, 0});
  movie.VideoFrame(video, 0, EncodeClip(2)[0]);
  movie.Place(1, video, {.name = "video"});
  movie.ShowFrame();
  TestPlayer player;
  player.Play(movie);
  EXPECT_EQ(player.Pixel(10, 10), 0x0000FFu);
}

// The frame kind is the top bit of the first byte of the colour frame, which with alpha follows a 24-bit
// length.
TEST(VideoDecoder, TellsArithDctKeyFramesOnlyFromBytesThatAreThere) {
  const auto decoder = VideoDecoder::Create(VideoCodec::ArithDct);
  const auto key = [&](VideoCodec codec, std::vector<uint8_t> data) {
    return decoder->IsKeyFrame(codec, data);
  };
  EXPECT_TRUE(key(VideoCodec::ArithDct, {0x00, 0x80}));
  EXPECT_FALSE(key(VideoCodec::ArithDct, {0x80}));
  EXPECT_FALSE(key(VideoCodec::ArithDct, {}));
  EXPECT_TRUE(key(VideoCodec::ArithDctAlpha, {0, 0, 1, 0x00, 0x80}));
  EXPECT_FALSE(key(VideoCodec::ArithDctAlpha, {0, 0, 1, 0x80, 0x00}));
  EXPECT_FALSE(key(VideoCodec::ArithDctAlpha, {0, 0, 1}));
  EXPECT_FALSE(key(VideoCodec::ArithDctAlpha, {0, 0}));
}

class StreamedVideo : public testing::Test {
 protected:
  StreamedVideo() { player.Play(ClipMovie(0, {}, {0})); }

  DisplayObject& Video() { return *player.display->root->FirstChild()->FirstChild(); }
  const BitmapBuffer& Bitmap() { return *Video().Ext().image; }

  // Without `shown` the frame only advances the decoder.
  bool Feed(const build::Bytes& head, const build::Bytes& data, bool shown = true) {
    if (!decoder || !decoder->Supports(CodecOf(head[0]))) decoder = VideoDecoder::Create(CodecOf(head[0]));
    const bool decoded = decoder->DecodeStreamFrame(
        shown ? &Video() : nullptr, *MediaMessage::Make(RtmpMessageType::Video, screen::Join({head, data})),
        true);
    Video().Invalidate();
    return decoded;
  }

  TestPlayer player;
  std::shared_ptr<VideoDecoder> decoder;
};

TEST_F(StreamedVideo, KeyFramesSetTheCroppedSize) {
  const auto frames = EncodeClip(4);
  EXPECT_FALSE(Feed({0x24, 0x00}, frames[1]));
  EXPECT_FALSE(Feed({0x04, 0x00}, frames[0]));
  EXPECT_FALSE(Feed({0x14}, {}));
  ASSERT_TRUE(Feed({0x14, 0x24}, frames[0]));
  ASSERT_TRUE(Feed({0x24, 0x00}, frames[1]));
  EXPECT_EQ(std::pair(Bitmap().Width(), Bitmap().Height()), std::pair(94, 60));
  EXPECT_EQ(Bitmap().Format(), BufferFormat::External);
  // No rows and no columns, less the cropping.
  EXPECT_FALSE(Feed({0x14, 0x24}, {0x00, 0x46, 0, 0, 0, 0, 0, 0}));
}

TEST_F(StreamedVideo, AlphaMustCoverThePictureAndEndsWithItsCodec) {
  const dct::FrameOptions key{true, 63};
  const dct::Planes white = {dct::Plane(kClipWidth, kClipHeight, 235), dct::Plane(48, 32, 128),
                             dct::Plane(48, 32, 128)};
  dct::Planes half = white;
  half[0] = dct::Plane(kClipWidth, kClipHeight, 128);
  const dct::Bytes color = dct::Encoder().Encode(white, key);

  ASSERT_TRUE(Feed({0x15, 0}, dct::WithAlpha(color, dct::Encoder().Encode(half, key))));
  EXPECT_EQ(Bitmap().SampleNearestClamped(5, 5), 0x80808080u);
  EXPECT_FALSE(Feed({0x15, 0}, dct::WithAlpha(color, dct::Encoder().Encode(AlphaPlanes(32), key))));
  EXPECT_FALSE(Feed({0x15, 0}, {0, 0, 9, 0}));
  EXPECT_EQ(Bitmap().SampleNearestClamped(5, 5), 0x80808080u);

  ASSERT_TRUE(Feed({0x15, 0}, dct::WithAlpha(color, dct::Encoder().Encode(AlphaPlanes(), key))));
  EXPECT_EQ(player.Pixel(90, 5), 0x0000FFu);
  ASSERT_TRUE(Feed({0x14, 0}, color));
  EXPECT_EQ(player.Pixel(90, 5), 0xFEFEFEu);
}

TEST_F(StreamedVideo, ScreenVideoTakesOverFromAPictureThatStayedInItsDecoder) {
  ASSERT_TRUE(Feed({0x12}, EncodeClip(2)[0]));
  EXPECT_EQ(Bitmap().Format(), BufferFormat::External);
  const build::Bytes frame = EncodeClip(6)[kClipKeyInterval];
  ASSERT_TRUE(Feed({frame[0]}, {frame.begin() + 1, frame.end()}));
  EXPECT_EQ(
      SceneDifference(player.Capture(), MovingScene(kClipWidth, kClipHeight, kClipKeyInterval), kClipWidth),
      0);
}

TEST_F(StreamedVideo, APictureOfAnotherSizeIsReadOnlyWhereBothHavePixels) {
  const auto clip = EncodeClip(2);
  ASSERT_TRUE(Feed({0x12}, clip[0]));
  H263VideoEncoder encoder;
  const std::vector<uint8_t> small = MovingScene(48, 32, 0);
  const MediaMessagePtr smaller = encoder.Encode({{}, 12, {small.data(), 48, 32, 3 * 48}});
  const build::Bytes payload(smaller->Payload().begin(), smaller->Payload().end());
  ASSERT_TRUE(Feed({payload[0]}, {payload.begin() + 1, payload.end()}, false));
  // The bitmap keeps its size until the picture is next shown.
  EXPECT_EQ(Bitmap().Width(), kClipWidth);
  EXPECT_LE(SceneDifference(player.Capture(), small, 48), 5);
  EXPECT_EQ(player.Pixel(60, 40), 0u);
  EXPECT_EQ(player.Pixel(kClipWidth - 1, kClipHeight - 1), 0u);
  EXPECT_EQ(player.Pixel(kClipWidth, kClipHeight), 0x0000FFu);
}

TEST_F(StreamedVideo, TheRowKeptForScaledSpansIsConvertedAgainAfterEveryFrame) {
  const auto clip = EncodeClip(2);
  ASSERT_TRUE(Feed({0x12}, clip[0], false));
  auto& pixels = dynamic_cast<ExternalPixels&>(*decoder);
  const auto kept = [&] {
    const std::span<const uint32_t> row = pixels.CachedRow32(3, 40, 50);
    return std::vector(row.begin(), row.end());
  };
  const std::vector<uint32_t> before = kept();
  EXPECT_TRUE(kept() == before);
  ASSERT_TRUE(Feed({0x22}, clip[1], false));
  std::vector<uint32_t> fresh(50);
  pixels.ConvertRow32(3, 40, fresh);
  EXPECT_FALSE(fresh == before);
  EXPECT_TRUE(kept() == fresh);
}

}  // namespace
}  // namespace lirra
