#include <gtest/gtest.h>

#include "platform/clock.h"
#include "video/camera/frame_pacer.h"
#include "video/camera/h263_video_encoder.h"
#include "video/moving_scene.h"

namespace lirra {
namespace {

TEST(RateSampler, KeepsItsWindowAndOneSampleThatCounts) {
  VirtualClock clock;
  RateSampler sampler;
  const auto add = [&](int64_t value) {
    clock.Advance(10);
    sampler.AddSample(value, 2);
    return std::pair(sampler.EventsPerSecond(), sampler.ValuePerSecond());
  };
  add(5);
  EXPECT_EQ(add(5), std::pair(100.0, 500.0));
  add(0);
  EXPECT_EQ(add(0), std::pair(1000.0 / 30, 5000.0 / 30));
  EXPECT_EQ(add(7), std::pair(50.0, 350.0));
  // Samples with no time between them give no rate rather than an endless one.
  sampler.Clear();
  sampler.AddSample(5, 2);
  sampler.AddSample(5, 2);
  EXPECT_EQ(sampler.ValuePerSecond(), 0);
  EXPECT_EQ(sampler.EventsPerSecond(), 0);
}

TEST(FramePacer, KeepsTheMeanRateWhenFramesDoNotDivideIt) {
  VirtualClock clock;
  FramePacer pacer(20);
  int taken = 0;
  for (int frame = 0; frame < 300; ++frame, clock.Advance(33)) taken += pacer.Due();
  // Waiting out each interval would give every other frame, 150.
  EXPECT_NEAR(taken, 195, 6);
}

TEST(FramePacer, SlowsDownUnderLoadAndRecovers) {
  FramePacer pacer(15);
  const auto after = [&](int frames, int load) {
    for (; frames > 0; --frames) pacer.AdaptToLoad(load);
    return pacer.CurrentFps();
  };
  EXPECT_EQ(after(30, 90), 5);
  EXPECT_EQ(after(3, 69), 6.5);
  EXPECT_EQ(after(3, 75), 6.5);
  EXPECT_EQ(after(30, 0), 15);
}

class CameraEncoding : public testing::Test {
 protected:
  // Returns the bytes a second. Frames are noted as K, i and d by their type, or as a dash when dropped.
  double Run(const CameraSettings& settings, int fps, int frames) {
    size_t bytes = 0;
    for (int frame = 0; frame < frames; ++frame, clock.Advance(1000 / fps)) {
      const std::vector<uint8_t> scene = MovingScene(160, 120, frame);
      const MediaMessagePtr message =
          encoder.Encode({settings, static_cast<float>(fps), {scene.data(), 160, 120, 3 * 160}});
      const int first = message ? message->Payload()[0] : 0;
      types += first == 0x12 ? 'K' : first == 0x22 ? 'i' : first == 0x32 ? 'd' : '-';
      bytes += message ? message->Size() : 0;
    }
    return static_cast<double>(bytes) * fps / frames;
  }

  VirtualClock clock;
  H263VideoEncoder encoder;
  std::string types;
};

TEST_F(CameraEncoding, HoldsTheBandwidthAtAnyFrameRate) {
  EXPECT_NEAR(Run({}, 15, 150), 16384, 16384 * 0.15);
  EXPECT_EQ(types.substr(0, 17), "KdididididididiKd");
  EXPECT_NEAR(Run({}, 10, 100), 16384, 16384 * 0.15);
}

TEST_F(CameraEncoding, AFixedQualityDropsFramesAndResumesWithAKeyFrame) {
  EXPECT_NEAR(Run({.bandwidth = 2000, .quality = 50}, 15, 90), 2000, 1000);
  EXPECT_NE(types.find("-K"), std::string::npos) << types;
  EXPECT_EQ(types.find("-d"), std::string::npos) << types;
  EXPECT_EQ(types.find("-i"), std::string::npos) << types;
}

}  // namespace
}  // namespace lirra
