// With the threads running, on a sound system that plays to a file and records from one.

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

#include "net/security/security_manager.h"
#include "platform/clock.h"
#include "platform/platform_file.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "sound/audio_attachment.h"
#include "sound/microphone/microphone.h"
#include "sound/microphone/microphone_device.h"
#include "sound/microphone/microphone_list.h"
#include "sound/sound_stage.h"
#include "sound/stream_sound_player.h"

namespace lirra {
namespace {

class SoundDevices : public testing::Test {
 protected:
  SoundDevices() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", home.PathOf("played.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", home.PathOf("recorded.raw").c_str(), 1);
  }
  ~SoundDevices() override {
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIOFILEIN"}) unsetenv(name);
  }

  static bool TickUntil(HeadlessPlayer& player, const std::function<bool()>& done) {
    for (const int64_t deadline = Clock::SystemMs() + 30000; !done(); player.Tick()) {
      if (Clock::SystemMs() > deadline) return false;
    }
    return true;
  }

  static build::Movie StreamingMovie(const Pcm& samples) {
    build::Movie movie({.frameRate = 20});
    movie.StreamFormat({}, 2205).ShowFrame();
    for (size_t i = 0; i < samples.size(); i += 2205) movie.StreamBlock(BytesOfPcm(Slice(samples, i, 2205))).ShowFrame();
    movie.ShowFrame(10).Script("trace('end'); stop();");
    return movie;
  }

  // Its objects have the player's own rights, which need no consent.
  static ScriptObject& Consented(TestPlayer& player, std::string_view name) {
    ScriptObject& microphone = *player.rootMovie->scriptObject->Get(name).ObjectOrNull();
    microphone.SetDomain(&player.security->PlayerContext());
    return microphone;
  }

  TestHome home;
};

TEST_F(SoundDevices, EverySampleReachesTheDevice) {
  const Pcm noise = Noise(10 * 2205);
  {
    TestPlayer player({.realtime = true, .draw = false, .useSoundDevice = true});
    player.Play(StreamingMovie(noise));
    ASSERT_TRUE(TickUntil(player, [&] { return !player.traces.empty(); }));
  }
  const std::string file = PlatformFile::ReadAll(home.PathOf("played.raw"), 1 << 26).value_or("");
  const auto* samples = reinterpret_cast<const int16_t*>(file.data());
  // A busy machine may leave gaps.
  Pcm played(samples, samples + file.size() / 2), expected = InBothEars(Slice(noise, 2048, noise.size() - 2048));
  std::erase(played, 0);
  std::erase(expected, 0);
  ASSERT_GT(played.size(), expected.size());
  EXPECT_EQ(Slice(played, played.size() - expected.size(), expected.size()), expected);
}

TEST_F(SoundDevices, WithoutOneAMoviePlaysAtItsOwnRate) {
  setenv("SDL_AUDIODRIVER", "none", 1);
  TestPlayer player({.draw = false, .useSoundDevice = true});
  build::Movie movie = StreamingMovie(Noise(10 * 2205));
  movie.Script("trace(Microphone.get() + ' ' + Microphone.names.length);");
  player.Play(movie);
  const int64_t start = Clock::NowMs();
  ASSERT_TRUE(player.RunFrames(21));
  EXPECT_EQ(player.TakeTrace(), "end\nnull 0\n");
  EXPECT_NEAR(Clock::NowMs() - start, 1000, 150);
}

TEST_F(SoundDevices, ScriptsMayMeddleWhileTheThreadsRun) {
  home.WriteFile("recorded.raw", BytesOfPcm(Noise(100000)));
  build::Movie movie({.frameRate = 50});
  movie.Export("beep", movie.Define(build::Sound::Tone(440, 0.05)));
  build::Sprite streamer;
  streamer.StreamFormat({}, 882);
  for (int i = 0; i < 8; ++i) streamer.StreamBlock(BytesOfPcm(Noise(882))).ShowFrame();
  movie.Export("streamer", movie.Define(streamer));
  movie.Script(R"(
    mic = Microphone.get(); mic.setGain(50); mic.setUseEchoSuppression(true);
    all = new Sound(); all.attachSound('beep'); completed = n = 0;
    all.onSoundComplete = function () { if (++completed == 60) trace('enough'); };
    onEnterFrame = function () {
      all.setVolume(++n % 100); all.start(); all.position;
      if (n % 12 == 0) attachMovie('streamer', 'clip', 1);
    };)");
  TestPlayer player({.realtime = true, .draw = false, .useSoundDevice = true});
  player.Play(movie);
  ScriptObject& microphone = Consented(player, "mic");
  int ticks = 0;
  EXPECT_TRUE(TickUntil(player, [&] {
    if (++ticks % 10 == 0) player.microphones->FindByScriptObject(&microphone)->Device().SetRate(ticks % 45);
    AttachAudio(*player.rootMovie, ticks % 25 == 0 ? nullptr : &microphone);
    return !player.traces.empty();
  }));
}

TEST_F(SoundDevices, MicrophoneSettingsAreClampedAndShared) {
  EXPECT_EQ(TraceOf(R"(
    m = Microphone.get(); zero = Microphone.get(0);
    trace([Microphone.names.length, m.name == Microphone.names[0], m == Microphone.get(), m == zero, Microphone.get(1)]);
    trace([m.index, m.rate, m.silenceLevel, m.silenceTimeOut, m.activityLevel]);
    rates = [-1, 5, 7, 9, 12, 17, 23];
    for (i = 0; i < rates.length; i++) { m.setRate(rates[i]); rates[i] = zero.rate; }
    trace(rates);
    m.setGain(250); m.setSilenceLevel(-3, -7); m.setUseEchoSuppression('yes'); m.rate = 5;
    trace([m.gain, m.silenceLevel, m.silenceTimeOut, m.useEchoSuppression, m.rate]);
    m.setGain(0.0001); m.setSilenceLevel(101);
    trace([m.gain, m.silenceLevel, m.silenceTimeOut]);)"),
            "1,true,true,false,null\n0,8,10,2000,-1\n5,5,8,11,16,22,44\n100,0,0,1,44\n0,100,2000\n");
}

TEST_F(SoundDevices, OnlyAnAllowedMicrophoneIsHeardAndReportsActivity) {
  home.WriteFile("recorded.raw", BytesOfPcm(SineWave(440, 16000, 16000, 800)));
  TestPlayer player({.realtime = true, .draw = false, .recordSound = true});
  player.PlayScript(R"(
    allowed = Microphone.get(); denied = Microphone.get(0);
    allowed.setRate(16); allowed.setGain(100); allowed.setSilenceLevel(10, 100);
    allowed.onActivity = function (active) { trace('allowed ' + active); };
    denied.onActivity = function (active) { trace('denied ' + active); };
    createEmptyMovieClip('spy', 1).attachAudio(denied); createEmptyMovieClip('second', 2);
    new Sound(_root).setVolume(50);)");
  ScriptObject& allowed = Consented(player, "allowed");
  ScriptObject& denied = *player.rootMovie->scriptObject->Get("denied").ObjectOrNull();
  const MicrophoneDevice& device = player.microphones->FindByScriptObject(&allowed)->Device();
  Timeline& second = *player.FindTarget(player.rootMovie, "second");
  AttachAudio(*player.rootMovie, &allowed);
  AttachAudio(second, &allowed);
  AttachAudio(second, nullptr);

  ASSERT_TRUE(TickUntil(player, [&] { return !player.traces.empty(); }));
  EXPECT_EQ(device.ActivityLevel(), 100);
  EXPECT_EQ(denied.Get("activityLevel").ToInt32(player), -1);
  EXPECT_EQ(denied.Get("muted"), ScriptValue::FromBool(true));
  EXPECT_FALSE(player.FindTarget(player.rootMovie, "spy")->StreamAudioIfAny()->IsActive());
  ASSERT_TRUE(TickUntil(player, [&] { return player.traces.size() > 1; }));
  EXPECT_EQ(player.TakeTrace(), "allowed true\nallowed false\n");

  const Pcm heard = LeftEar(player.sound);
  const auto start = std::find_if(heard.begin(), heard.end(), [](int16_t sample) { return sample > 3000; });
  const Pcm tone = Slice(heard, start - heard.begin() + 1000, 2000);
  EXPECT_NEAR(PitchOf(tone), 440, 10);
  EXPECT_NEAR(*std::max_element(tone.begin(), tone.end()), 4000, 600);

  AttachAudio(*player.rootMovie, nullptr);
  EXPECT_EQ(device.ActivityLevel(), -1);
}

}  // namespace
}  // namespace lirra
