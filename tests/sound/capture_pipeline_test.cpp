#include "sound/microphone/capture_pipeline.h"

#include <gmock/gmock.h>

#include "platform/clock.h"
#include "sound/sound_stage.h"

namespace lirra {
namespace {

class Capture8k : public testing::Test {
 protected:
  Capture8k() { pipeline.SetFormat({0x52}); }
  CapturePipeline::Result Record(int16_t sample, bool dampsEcho = false) {
    block.assign(256, sample);
    return pipeline.Process(block, settings, dampsEcho);
  }

  VirtualClock clock{5000};
  CapturePipeline pipeline;
  CapturePipeline::Settings settings;
  Pcm block;
};

TEST_F(Capture8k, GainAndEchoScaleTheSamples) {
  const struct {
    double gain;
    bool dampsEcho;
    int16_t in, out;
    int level;
  } cases[] = {{50, false, -2048, -2048, 50}, {100, false, 100, 1000, 24}, {100, false, -4000, -32768, 100},
               {0, false, 9000, 0, 0},        {50, true, 2048, 1024, 50}};
  for (const auto& each : cases) {
    settings.gain = each.gain;
    EXPECT_EQ(Record(each.in, each.dampsEcho).activityLevel, each.level);
    EXPECT_THAT(block, testing::Each(each.out));
  }
}

TEST_F(Capture8k, SilenceBeginsAfterTheTimeoutWithOneEmptyMessage) {
  EXPECT_FALSE(Record(409).message);
  const MediaMessagePtr first = Record(410).message;
  ASSERT_TRUE(first);
  EXPECT_EQ(std::pair(first->Size(), int{first->Payload()[0]}), std::pair(size_t{65}, 0x52));
  EXPECT_EQ(Record(0).message->Size(), 65u);
  clock.Advance(1999);
  EXPECT_EQ(Record(0).message->Size(), 65u);
  clock.Advance(1);
  EXPECT_EQ(Record(0).message->Size(), 0u);
  EXPECT_TRUE(pipeline.IsSilent());
  EXPECT_FALSE(Record(0).message);
  EXPECT_TRUE(Record(410).message);
}

TEST_F(Capture8k, ABurstIsSpacedByItsSamplesAndALateBlockByTheClock) {
  for (const uint32_t expected : {5000, 5032, 5064}) EXPECT_EQ(Record(999).message->timestamp, expected);
  clock.Advance(500);
  for (const uint32_t expected : {5500, 5532}) EXPECT_EQ(Record(999).message->timestamp, expected);
}

}  // namespace
}  // namespace lirra
