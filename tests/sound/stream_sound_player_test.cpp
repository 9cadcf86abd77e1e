#include "sound/stream_sound_player.h"

#include <gmock/gmock.h>

#include "platform/clock.h"
#include "player/movie/movie.h"
#include "sound/sound_block.h"
#include "sound/sound_stage.h"

namespace lirra {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

constexpr uint8_t kRawMono44k = 0x0E, kSpeech8k = 0x52;

MediaMessagePtr AudioMessage(uint8_t format, build::Bytes data, uint32_t timestamp = 0) {
  data.insert(data.begin(), format);
  return MediaMessage::Make(RtmpMessageType::Audio, data, timestamp);
}

class LiveAudio : public testing::Test {
 protected:
  void Push(const Pcm& samples, uint32_t timestamp = 0, uint8_t format = kRawMono44k) {
    player.PushAudioMessage(*AudioMessage(format, BytesOfPcm(samples), timestamp));
  }
  void EndSpurt() { player.PushAudioMessage(MediaMessage(RtmpMessageType::Audio)); }

  SoundStage stage;
  StreamSoundPlayer player{stage};
};

TEST_F(LiveAudio, IsHeldUntilEnoughIsQueuedAndGivesTheTimeOfWhatIsHeard) {
  const Pcm noise = Noise(2 * 2205);
  Push(Slice(noise, 0, 2205), 5000);
  EXPECT_THAT(stage.Listen(2205), Each(0));
  Push(Slice(noise, 2205, 2205), 5050);
  EXPECT_EQ(stage.Listen(3087), InBothEars(Slice(noise, 0, 3087)));
  EXPECT_EQ(player.ClockMs(), 5070u);
  EXPECT_EQ(player.QueuedMs(), 50);

  stage.Listen(4410);
  EXPECT_EQ(player.ClockMs(), 5100u) << "It stands still once the queue has run dry";
  Push(Pcm(441, 7), 5200);
  EXPECT_THAT(stage.Listen(441), Each(0));
  EndSpurt();
  EXPECT_TRUE(player.IsActive());
  EXPECT_THAT(stage.Listen(441), Each(7));
  EXPECT_FALSE(player.IsActive());
}

TEST_F(LiveAudio, KeepsItsPitchAtEveryRate) {
  for (const int rateIndex : {0, 1, 2, 3}) {
    const SoundFormat format = SoundFormat::Make(SoundCodec::Raw, rateIndex, true, true);
    const auto rate = static_cast<int>(format.SampleRate());
    Push(InBothEars(SineWave(300, rate, rate)), 0, format.bits);
    EndSpurt();
    EXPECT_NEAR(PitchOf(LeftEar(stage.Listen(22050))), 300, 0.1) << rate;
  }
  player.PushAudioMessage(*AudioMessage(0x0C, build::Bytes(4410, 130)));
  EndSpurt();
  stage.sound.clear();
  EXPECT_THAT(stage.Listen(4410), Each(512));
}

TEST_F(LiveAudio, AnMp3MessageMayHoldManyFrames) {
  const Pcm tone = SineWave(441.7, 4 * 1152);
  const build::Bytes file = stage.EncodeMp3(tone);
  player.PushAudioMessage(*AudioMessage(0x2E, file));
  EXPECT_GT(Fidelity(Slice(tone, 0, 3400), Slice(LeftEar(stage.Listen(5000)), 1105, 3400)), 15);
}

TEST_F(LiveAudio, ABacklogIsThinnedAndThenDropped) {
  std::vector<int> added;
  for (int i = 0; i < 15; ++i) {
    const int before = player.QueuedMs();
    Push(Pcm(22050, 1));
    added.push_back(player.QueuedMs() - before);
  }
  EXPECT_THAT(added, ElementsAre(500, 492, 484, 468, 468, 468, 468, 468, 0, 0, 0, 0, 0, 0, 468));

  Pcm stereo = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto kept = SoundBlock::Thin(stereo, 2, 4);
  EXPECT_THAT(Pcm(kept.begin(), kept.end()), ElementsAre(3, 4, 5, 6, 7, 8));
}

TEST_F(LiveAudio, MessagesWithoutAWholeBlockAreDropped) {
  for (int format = 0; format < 256; ++format) player.PushAudioMessage(*AudioMessage(format, {}));
  player.PushAudioMessage(*AudioMessage(kSpeech8k, build::Bytes(63)));
  player.PushAudioMessage(*AudioMessage(0x7E, build::Bytes(5000)));
  EXPECT_EQ(player.QueuedMs(), 0);
}

TEST(StreamAudioDecoder, StretchesSpeechToARateOfTheMixer) {
  StreamAudioDecoder decoder;
  for (const auto& [from, to] : {std::pair(0x52, 0x06), {0x42, 0x0A}}) {
    const MediaMessagePtr converted = decoder.ConvertSpeechToPcm(AudioMessage(from, build::Bytes(130), 77));
    EXPECT_EQ(std::tuple(converted->Payload()[0], converted->Size(), converted->timestamp), std::tuple(to, 1 + 2 * 704u, 77u));
  }
  EXPECT_EQ(decoder.ConvertSpeechToPcm(AudioMessage(0x62, build::Bytes(64)))->Size(), 65u);
  EXPECT_FALSE(decoder.ConvertSpeechToPcm(AudioMessage(kSpeech8k, build::Bytes(63))));

  Pcm samples = {0, 100, -100, 50, 0, 0};
  Resample::Linear(samples, 4);
  EXPECT_THAT(samples, ElementsAre(0, 66, 34, -100, 0, 50));
}

TEST(JitterEstimator, RisesAtOnceAndFallsSlowly) {
  VirtualClock clock;
  JitterEstimator jitter;
  uint32_t timestamp = 2000000000;  // Far ahead of the clock, so that every offset is negative.
  const auto arrive = [&](int messages, int lateMs = 0) {
    for (int i = 0; i < messages; ++i, timestamp += 100, clock.Advance(100)) jitter.Add(timestamp - lateMs, 100);
    return jitter.Estimate();
  };
  EXPECT_EQ(arrive(50), 80);
  EXPECT_EQ(arrive(1, 400), 400);
  EXPECT_EQ(arrive(60), 80 + 320 * 987 / 4179);
  EXPECT_EQ(arrive(1, 9000), 3000);
  EXPECT_EQ(arrive(1700), 80);
}

}  // namespace
}  // namespace lirra
