#include <gmock/gmock.h>

#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "sound/codecs/sound_decoder.h"
#include "sound/sound_mixer.h"
#include "sound/sound_stage.h"

namespace lirra {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

constexpr size_t kRingFrames = 4 * SoundChannel::kBufferFrames;

build::Sound SteadySound(int16_t left, int16_t right, size_t frames = 100000) {
  Pcm samples;
  for (size_t i = 0; i < frames; ++i) samples.insert(samples.end(), {left, right});
  return build::Sound::FromSamples(samples, 44100, true);
}

Pcm HearSound(const build::Sound& sound, size_t frames, const build::SoundStart& start = {}) {
  build::Movie movie;
  movie.PlaySound(movie.Define(sound), start);
  SoundStage stage;
  stage.Play(movie);
  return stage.Listen(frames);
}

// The plain way, one side and one sample at a time, with the buffers of the mixer as the only complication.
Pcm ExpectedMix(const SoundInfo& info) {
  const SoundFormat format = info.format;
  build::Bytes bytes(info.samples * format.BytesPerFrame());
  const auto decoder = SoundDecoder::Create(format.Codec());
  decoder->Setup(info, true);
  decoder->Decompress(bytes);
  const auto sampleAt = [&](size_t frame, int side) -> int {
    const size_t i = frame * format.Channels() + side % format.Channels();
    return format.Is16Bit() ? static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
  };

  Pcm mix(2 * info.samples << format.RateShift());
  const size_t framesPerBuffer = SoundChannel::kBufferFrames >> format.RateShift();
  for (const int side : {0, 1}) {
    size_t out = side;
    for (size_t first = 0; first < info.samples; first += framesPerBuffer) {
      std::vector<int> block;
      for (size_t i = 0; i < framesPerBuffer; ++i) block.push_back(sampleAt(first + i, side));
      while (block.size() < SoundChannel::kBufferFrames) {
        int before = sampleAt(first ? first - 1 : 0, side);
        for (const int sample : std::exchange(block, {})) block.insert(block.end(), {(std::exchange(before, sample) + sample) / 2, sample});
      }
      for (const int sample : block) mix[std::exchange(out, out + 2)] = static_cast<int16_t>(format.Is16Bit() ? sample : (sample - 128) * 256);
    }
  }
  return mix;
}

TEST(EventSound, EveryFormatIsMixedExactlyAndThenSilent) {
  const build::Bytes data = BytesOfPcm(Noise(8192));
  SoundStage stage;
  for (int bits = 0; bits < 0x70; ++bits) {
    const SoundFormat format{static_cast<uint8_t>(bits)};
    if (format.Codec() == SoundCodec::Mp3) continue;
    build::Sound sound;
    sound.format = {static_cast<uint8_t>(bits >> 4), 44100 >> format.RateShift(), (bits & 2) != 0, (bits & 1) != 0};
    sound.sampleCount = 4096 >> format.RateShift();
    sound.data = data;
    build::Movie movie;
    movie.PlaySound(movie.Define(sound));
    stage.Play(movie);
    // The noise in decoded speech follows the clock, so both must decode at the same moment.
    stage.Tick();
    const Pcm expected = ExpectedMix({format, sound.sampleCount, data});
    ASSERT_EQ(stage.Listen(4096), expected) << bits;
    // The step down to silence is smoothed like any other.
    ASSERT_THAT(Slice(stage.Listen(2 * kRingFrames), 16, 4096), Each(0)) << bits;
  }
}

TEST(EventSound, ASlowSoundIsFilledInWithMidpoints) {
  build::Sound sound{{.rate = 5512, .is16Bit = false}, 2, {128, 144}};
  EXPECT_THAT(Slice(LeftEar(HearSound(sound, 16)), 7, 9), ElementsAre(0, 512, 1024, 1536, 2048, 2560, 3072, 3584, 4096));
}

TEST(EventSound, LoopsRunFromTheInPointToTheOutPoint) {
  const Pcm noise = Noise(5000);
  const Pcm part = Slice(noise, 100, 2900);
  for (const auto& [loops, plays] : {std::pair(0, 1), {1, 1}, {3, 3}}) {
    Pcm expected;
    for (int i = 0; i < plays; ++i) expected.insert(expected.end(), part.begin(), part.end());
    expected.resize(12000);
    build::SoundStart start;
    start.inPoint = 100;
    start.outPoint = 3000;
    start.loops = loops;
    EXPECT_EQ(HearSound(build::Sound::FromSamples(noise), 12000, start), InBothEars(expected)) << loops;
  }
  build::SoundStart late;
  late.inPoint = 22050;
  const Pcm slow = Noise(6000);
  EXPECT_EQ(HearSound(build::Sound::FromSamples(slow, 11025), 1, late)[0], slow[5512]);
  EXPECT_THAT(HearSound(build::Sound::FromSamples(noise), 100, late), Each(0));
}

TEST(EventSound, EnvelopesRampStepAndSaturate) {
  build::SoundStart start;
  start.envelope = {{100, 0x8000, 0}, {4196, 0, 0x8000}, {5000, 0, 0x8000}, {5000, 0xFFFF, 0x4000}};
  const Pcm heard = HearSound(SteadySound(20480, 20480), 6000, start);
  for (int i = 0; i < 6000; ++i) {
    const int right = i >= 5000 ? 10240 : 5 * std::clamp(i - 100, 0, 4096);
    ASSERT_THAT(Slice(heard, 2 * i, 2), ElementsAre(i >= 5000 ? 32767 : 20480 - right, right)) << i;
  }
}

TEST(EventSound, ShortDataGivesSilence) {
  for (const uint8_t codec : {0, 1, 2, 6}) {
    const build::Sound sound{{.codec = codec}, 0xFFFFFFFF, {0}};
    EXPECT_THAT(HearSound(sound, 5000), Each(0)) << int{codec};
  }
}

TEST(EventSound, AnMp3KeepsItsPitchAndLength) {
  const Pcm tone = SineWave(441.7, 22050);
  SoundStage stage;
  build::SoundStart twice;
  twice.loops = 2;
  const Pcm heard = LeftEar(HearSound({{.codec = build::SoundFormat::kMp3}, 22050, stage.EncodeMp3(tone), 1105}, 46000, twice));
  EXPECT_GT(Fidelity(tone, heard), 20);
  EXPECT_EQ(Slice(heard, 0, 22050), Slice(heard, 22050, 22050));
  EXPECT_THAT(Slice(heard, 44100, 1900), Each(0));
}

TEST(EventSound, ChannelsAreLimitedAndTheirSumSaturates) {
  for (const auto& [version, channels] : {std::pair(7, 8), {8, 32}}) {
    build::Movie movie({.version = version});
    const build::Id sound = movie.Define(SteadySound(10, -5000, 100));
    for (int i = 0; i < 40; ++i) movie.PlaySound(sound);
    SoundStage stage;
    stage.Play(movie);
    EXPECT_THAT(stage.Listen(1), ElementsAre(10 * channels, -32768));
  }
}

TEST(EventSound, StartRecordsCanRefuseAndStop) {
  build::Movie movie({.frameRate = 2});
  const build::Id sound = movie.Define(SteadySound(1, 1)), other = movie.Define(SteadySound(10, 10));
  build::SoundStart once, stop;
  once.sync = build::SoundStart::Sync::NotIfPlaying;
  stop.sync = build::SoundStart::Sync::Stop;
  movie.PlaySound(sound, once).PlaySound(sound, once).PlaySound(other).ShowFrame();
  movie.PlaySound(sound, stop).Script("stop();");
  SoundStage stage;
  stage.Play(movie);
  const Pcm heard = stage.Listen(44100);
  EXPECT_EQ(std::pair(int{heard.front()}, int{heard.back()}), std::pair(11, 10));
}

// Seeking replays the frames before its target without their sounds; the target frame starts its own.
TEST(EventSound, FramesThatASeekPassesAreSilent) {
  build::Movie movie;
  const build::Id sound = movie.Define(SteadySound(100, 100, 1000));
  movie.Script("stop();").ShowFrame().PlaySound(sound).ShowFrame(3);
  SoundStage stage;
  stage.Play(movie);
  stage.rootMovie->GotoFrameAndStop(3);
  EXPECT_THAT(stage.Listen(1000), Each(0));
  stage.rootMovie->GotoFrameAndStop(1);
  const Pcm heard = stage.Listen(3000);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 100), 2 * 1000);
}

TEST(EventSound, VolumesAndPansNest) {
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"inner.setVolume(50); outer.setVolume(50);", {2000, -1000}},
      {"inner.setPan(50); new Sound(_root).setPan(-75); new Sound().setVolume(200);", {8000, -2000}},
      {"inner.setTransform({ll: 0, lr: 100, rl: 100, rr: 0}); outer.setPan(100);", {0, 8000}},
      {"inner.setVolume(2e9); outer.setVolume(2e9); outer.setTransform({ll: 2e9});", {32767, -32768}},
      {"inner.setVolume(0); new Sound(_root).setVolume(50); a.swapDepths(9); a.removeMovieClip();", {4000, -2000}},
      {"outer.stop(); inner.stop('other'); new Sound().stop('beep');", {8000, -4000}},
      {"inner.stop('beep');", {0, 0}},
      {"inner.stop();", {0, 0}},
      {"new Sound().stop();", {0, 0}},
  };
  for (const auto& [script, expected] : cases) {
    build::Movie movie;
    movie.Export("beep", movie.Define(SteadySound(8000, -4000, 9000)));
    movie.Place(1, movie.Define(build::Sprite().Place(1, movie.Define(build::Sprite()), {.name = "b"})), {.name = "a"});
    movie.Script(std::string("outer = new Sound(a); inner = new Sound(a.b); inner.attachSound('beep'); inner.start();") + script);
    SoundStage stage;
    stage.Play(movie);
    EXPECT_THAT(Slice(stage.Listen(9000), 17998, 2), ElementsAre(expected.first, expected.second)) << script;
  }
}

TEST(EventSound, CompletionIsReportedOnceAfterTheLastLoop) {
  build::Movie movie;
  movie.Export("beep", movie.Define(build::Sound::FromSamples(Noise(22050), 22050)));
  movie.Script(R"(
    s = new Sound(); s.attachSound('beep'); trace(s.duration + ' ' + s.position); s.start(0.5, 3);
    s.onSoundComplete = function () { trace('done ' + this.position); };
    cut = new Sound(createEmptyMovieClip('c', 1)); cut.attachSound('beep'); cut.start(); cut.stop();
    cut.onSoundComplete = function () { trace('cut'); };)");
  SoundStage stage;
  stage.Play(movie);
  stage.Listen(44100);
  EXPECT_EQ(stage.TakeTrace(), "1000 0\n");
  stage.Listen(44100);
  EXPECT_EQ(stage.TakeTrace(), "done 1000\n");
  EXPECT_FALSE(stage.settings.Mixer().IsOpen());
}

TEST(EventSound, AButtonSoundsWhenPressed) {
  const Pcm noise = Noise(100);
  build::Movie movie;
  const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 20, 20}, 0));
  const build::Id button = movie.Define(build::Button().Show(build::Button::kAllStates, box));
  movie.ButtonSounds(button, {{{}, {}, {movie.Define(build::Sound::FromSamples(noise)), {}}, {}}}).Place(1, button);
  SoundStage stage;
  stage.Play(movie);
  stage.Capture();
  stage.Click(5, 5);
  EXPECT_EQ(stage.Listen(100), InBothEars(noise));
}

}  // namespace
}  // namespace lirra
