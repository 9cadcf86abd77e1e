#include <gmock/gmock.h>

#include "foundation/bytes/byte_reader.h"
#include "platform/event_queue.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "sound/codecs/mp3_frame_header.h"
#include "sound/codecs/speech_codec.h"
#include "sound/sound_mixer.h"
#include "sound/sound_stage.h"
#include "sound/stream_channel.h"

namespace lirra {
namespace {

using ::testing::Each;

constexpr int kMp3Latency = 1105;

// The first frame of a root movie is shown before playback starts, so its stream begins with the second.
void PlayToSecondFrame(SoundStage& stage, const build::Movie& movie) {
  stage.Play(movie);
  stage.RunFrames(1);
  stage.sound.clear();
}

void AddPcmStream(build::Sprite& clip, const Pcm& samples, int perFrame) {
  clip.StreamFormat({}, perFrame).ShowFrame();
  for (size_t i = 0; i < samples.size(); i += perFrame)
    clip.StreamBlock(BytesOfPcm(Slice(samples, i, perFrame))).ShowFrame();
}

// Blocks of under 32 samples have tags with the short header.
TEST(StreamSound, FadesInAndIsThenExact) {
  for (const int perFrame : {3675, 30}) {
    const Pcm noise = Noise(10 * 3675);
    build::Movie movie;
    AddPcmStream(movie, noise, perFrame);
    SoundStage stage;
    PlayToSecondFrame(stage, movie);
    Pcm expected = noise;
    for (int i = 0; i < 2048; ++i) expected[i] = static_cast<int16_t>(expected[i] * i >> 11);
    EXPECT_EQ(stage.Listen(noise.size()), InBothEars(expected)) << perFrame;
  }
}

// The movie's own rate is 12, but each frame holds a tenth of a second. Most frames have no block.
TEST(StreamSound, LeadsTheTimelineForTenMinutes) {
  constexpr int kFrames = 6100, kPerFrame = 4410;
  build::Movie movie;
  movie.StreamFormat({.isStereo = true}, kPerFrame).ShowFrame();
  for (int frame = 1; frame < kFrames; frame += 100)
    movie.StreamBlock(BytesOfPcm(Pcm(2 * kPerFrame, static_cast<int16_t>(frame)))).ShowFrame(100);
  SoundStage stage;
  PlayToSecondFrame(stage, movie);
  int marks = 0;
  for (int64_t heard = kPerFrame; heard < 600 * 44100;) {
    stage.Tick();
    heard += std::ssize(stage.sound) / 2;
    const int shown = stage.rootMovie->currentFrame;
    ASSERT_LE(std::abs(shown - heard / kPerFrame), 1) << "after " << heard / 44100 << " s";
    if (stage.sound.back() > 1) {
      ASSERT_EQ(stage.sound.back(), (heard - 1) / kPerFrame);
      ++marks;
    }
    stage.sound.clear();
  }
  EXPECT_GE(marks, 59);
}

// The movie's sound leads every timeline, but a clip whose own sound lags behind it waits for that sound.
TEST(StreamSound, HoldsOnlyTheClipWhoseSoundLags) {
  constexpr int kPerFrame = 2 * 3675;  // Two frames' time at 12 frames a second.
  build::Sprite clip;
  clip.StreamFormat({}, kPerFrame).ShowFrame();
  for (int16_t frame = 1; frame <= 40; ++frame)
    clip.StreamBlock(BytesOfPcm(Pcm(kPerFrame, frame))).ShowFrame();
  build::Movie movie;
  movie.StreamFormat({}, 3675);
  movie.Place(1, movie.Define(clip), {.name = "singer"}).ShowFrame();
  for (int16_t frame = 1; frame <= 60; ++frame) movie.StreamBlock(BytesOfPcm(Pcm(3675, 0))).ShowFrame();
  SoundStage stage;
  stage.Play(movie);
  stage.Listen(2 * 44100);
  const Timeline* singer = stage.rootMovie->displayObject->FirstChild()->OwnTimeline();
  EXPECT_NEAR(stage.rootMovie->currentFrame, 24, 2);
  EXPECT_NEAR(singer->currentFrame, 12, 2);
}

TEST(StreamSound, CodedBlocksJoinUp) {
  const Pcm tone = SineWave(441.7, 40 * 1152);
  SoundStage stage;
  const build::Bytes file = stage.EncodeMp3(tone);
  build::Movie mp3({.frameRate = 38});
  mp3.StreamFormat({.codec = build::SoundFormat::kMp3}, 1152, kMp3Latency).ShowFrame();
  mp3.StreamBlock({0, 0});  // Too short for its counts, and so passed over.
  for (ByteReader frames(file); !frames.AtEnd();) {
    const auto frame = frames.ReadBytes(Mp3::ParseFrameHeader(frames.Rest()).value().frameBytes);
    build::Bytes block = BytesOfPcm({1152, 0});
    block.insert(block.end(), frame.begin(), frame.end());
    mp3.StreamBlock(block).ShowFrame();
  }
  PlayToSecondFrame(stage, mp3);
  EXPECT_GT(Fidelity(Slice(tone, 2048, 40000), Slice(LeftEar(stage.Listen(50000)), 2048, 40000)), 20);

  build::Movie speech({.frameRate = 100});
  speech.StreamFormat({.codec = 6}, 256).ShowFrame();
  SpeechEncoder encoder;
  for (size_t i = 0; i < tone.size(); i += 256) {
    const auto block = encoder.Encode(std::span(tone).subspan(i).first<256>());
    speech.StreamBlock({block.begin(), block.end()}).ShowFrame();
  }
  stage.Play(build::Movie());
  stage.Listen(20000);
  PlayToSecondFrame(stage, speech);
  EXPECT_GT(Fidelity(Slice(tone, 2048, 40000), Slice(LeftEar(stage.Listen(44100)), 2048 + 128, 40000)), 20);
}

TEST(StreamSound, StopsAndJumpsWithItsTimeline) {
  build::Movie movie;
  movie.StreamFormat({}, 3675);
  for (int16_t frame = 1; frame <= 40; ++frame) movie.StreamBlock(BytesOfPcm(Pcm(3675, frame))).ShowFrame();
  SoundStage stage;
  stage.Play(movie);
  stage.Listen(4000);
  stage.rootMovie->GotoFrameAndStop(19);
  EXPECT_THAT(Slice(stage.Listen(30000), 40000, 20000), Each(0));
  stage.rootMovie->Play();
  stage.RunFrames(1);
  stage.sound.clear();
  EXPECT_EQ(stage.Listen(3000).back(), 21);
  EXPECT_EQ(stage.rootMovie->currentFrame, 20);
}

TEST(StreamSound, WaitsForTheMovieAndLosesNothing) {
  const Pcm noise = Noise(30 * 3675);
  build::Movie movie;
  movie.Script("_soundbuftime = 1;");
  AddPcmStream(movie, noise, 3675);
  const build::Bytes file = movie.Build();
  SoundStage stage;
  stage.BeginLoad(stage.UrlOf("movie.lrm"), std::ssize(file));
  stage.Feed(std::span(file).first(file.size() / 4));
  stage.settings.Events()->DeliverPending();
  EXPECT_THAT(stage.Listen(10000), Each(0));
  EXPECT_LE(stage.rootMovie->currentFrame, 1);
  stage.Feed(std::span(file).subspan(file.size() / 4));
  stage.EndLoad();
  const Pcm heard = LeftEar(stage.Listen(noise.size() + 20000));
  EXPECT_NE(std::search(heard.begin(), heard.end(), noise.begin(), noise.end() - 10000), heard.end());
}

TEST(StreamSound, StreamsThatYieldNothingDoNotHoldTheMovieUp) {
  for (const auto& [codec, perFrame] : {std::pair<uint8_t, int>(0, 0), {2, 0}, {2, 1152}, {6, 0}, {9, 100}}) {
    build::Movie movie;
    movie.StreamFormat({.codec = codec}, perFrame);
    for (int frame = 0; frame < 5; ++frame) movie.StreamBlock({9, 9, 0, 0, 1}).ShowFrame();
    movie.Script("trace('end'); stop();");
    SoundStage stage;
    stage.Play(movie);
    EXPECT_THAT(stage.Listen(44100), Each(0));
    EXPECT_EQ(stage.TakeTrace(), "end\n") << int{codec} << " " << perFrame;
  }
}

TEST(StreamSound, AFeedMayChangeItsFormat) {
  struct TwoFormats final : SoundFeed {
    bool FetchFrame(StreamChannel& channel) override {
      if (++fetches == 1)
        channel.PlayBlock({SoundFormat::Make(SoundCodec::Raw, 2, true, false), 1500, wide}, 1500);
      if (fetches == 2)
        channel.PlayBlock({SoundFormat::Make(SoundCodec::Raw, 3, false, true), 2000, narrow}, 2000);
      return fetches <= 2;
    }
    int fetches = 0;
    const build::Bytes wide = BytesOfPcm(Pcm(1500, 77)), narrow = build::Bytes(4000, 129);
  } feed;
  SoundStage stage;
  stage.Play(build::Movie());
  const auto channel = StreamChannel::Create(*stage.rootMovie, feed, {.samples = 100, .data = {}});
  ASSERT_TRUE(stage.settings.Mixer().AddChannel(channel, 8));
  const Pcm heard = LeftEar(stage.Listen(20000));
  channel->Stop();
  EXPECT_THAT(Slice(heard, 2050, 950), Each(77));
  EXPECT_THAT(Slice(heard, 4096, 2000), Each(256));
  EXPECT_EQ(channel->SamplesHeard(), 3500) << "The silence of a waiting feed does not count";
}

class LoadedSound : public testing::Test {
 protected:
  LoadedSound() {
    build::Bytes file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 13,  'T', 'I',
                         'T', '2', 0,   0, 0, 3, 0, 0, 0, 'H', 0xE9};
    const build::Bytes frames = stage.EncodeMp3(tone);
    file.insert(file.end(), frames.begin(), frames.end());
    std::string closing = "TAGOld";
    closing.resize(33);
    closing += "Singer";
    closing.resize(128);
    file.insert(file.end(), closing.begin(), closing.end());
    stage.WriteFile("song.mp3", file);
  }

  void Run(const std::string& script) {
    build::Movie movie;
    movie.Script(R"(
      s = new Sound();
      s.onID3 = function () { tag = this.id3.songname + ' ' + this.id3.TIT2 + ' ' + this.id3.artist; };
      s.onLoad = function (ok) { trace(ok + ' ' + this.duration + ' ' + tag + ' ' + (this.getBytesLoaded() == this.getBytesTotal())); };
      s.onSoundComplete = function () { trace('done ' + this.position); };)" +
                 script);
    stage.Play(movie);
  }
  // How long it sounds within the next three seconds.
  double SecondsHeard() {
    const Pcm heard = LeftEar(stage.Listen(3 * 44100));
    const auto isLoud = [](int16_t sample) { return std::abs(sample) > 4000; };
    const auto first = std::find_if(heard.begin(), heard.end(), isLoud);
    if (first == heard.end()) return 0;
    const Pcm sounding(first, std::find_if(heard.rbegin(), heard.rend(), isLoud).base());
    EXPECT_NEAR(PitchOf(sounding), 441.7, 2);
    return sounding.size() / 44100.0;
  }

  const Pcm tone = SineWave(441.7, 44100);
  SoundStage stage;
};

TEST_F(LoadedSound, AnEventSoundWaitsToBeStarted) {
  Run("s.loadSound('song.mp3', false);");
  EXPECT_EQ(SecondsHeard(), 0);
  EXPECT_EQ(stage.TakeTrace(), "true 1045 Hé Hé Singer true\n");
  Run("s.loadSound('song.mp3'); s.start();");
  EXPECT_NEAR(SecondsHeard(), 1, 0.005);
  EXPECT_THAT(stage.TakeTrace(), testing::EndsWith("done 1045\n"));
}

TEST_F(LoadedSound, AStreamingSoundPlaysOnceByItselfAndCanBeSought) {
  Run("s.loadSound('song.mp3', true);");
  EXPECT_NEAR(SecondsHeard(), 1, 0.02);
  EXPECT_EQ(stage.TakeTrace(), "true 1019 Hé Hé Singer true\ndone 1019\n");
  stage.Invoke(*stage.rootMovie->scriptObject->Get("s").ObjectOrNull(), "start",
               {ScriptValue::FromNumber(stage.gc, 0.5)});
  EXPECT_NEAR(SecondsHeard(), 0.5, 0.06);
  EXPECT_THAT(stage.TakeTrace(), testing::StartsWith("done 10"));
}

TEST_F(LoadedSound, IsSilencedByItsObject) {
  for (const std::string ending : {"s.stop();", "s.loadSound('none.mp3', true);", "s.setVolume(0);"}) {
    Run("s.loadSound('song.mp3', true);" + ending);
    EXPECT_EQ(SecondsHeard(), 0) << ending;
  }
  Run("s.loadSound('song.mp3', true);");
  stage.rootMovie->scriptObject->Get("s").ObjectOrNull()->SetKind(NativeKind::Plain);
  stage.gc.Collect();
  EXPECT_LT(SecondsHeard(), 0.9);
}

TEST_F(LoadedSound, ARefusedLoadIsReported) {
  Run("s.loadSound('http://example.invalid/song.mp3');");
  EXPECT_THAT(stage.TakeTrace(), testing::StartsWith("false undefined"));
}

}  // namespace
}  // namespace lirra
