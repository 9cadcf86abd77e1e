#include <gmock/gmock.h>

#include "headless/headless_player.h"
#include "movie_builder/media.h"
#include "movie_builder/movie.h"
#include "player/frame/automatic_quality.h"
#include "player/frame/lateness_meter.h"
#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"

namespace lirra {
namespace {

using ::testing::ElementsAre;

build::Bytes EmptyFrames(int count, double rate = 12) {
  build::Movie movie({.frameRate = rate});
  movie.ShowFrame(count);
  return movie.Build();
}

TEST(FrameCycle, TicksTenTimesAFrameButAtMostEveryMillisecond) {
  HeadlessPlayer player;
  EXPECT_FALSE(player.StartFrameTimer());
  player.Load(EmptyFrames(1, 12));
  EXPECT_EQ(player.TickPeriod(), 8);
  player.Load(EmptyFrames(1, 200));
  EXPECT_EQ(player.TickPeriod(), 1);
}

TEST(FrameCycle, RunsAFrameWhenDueAndNeverMakesUpForAStall) {
  HeadlessPlayer player;
  player.Load(EmptyFrames(50));
  player.RunFrames();
  const auto frameAfter = [&](int64_t milliseconds) {
    player.Stall(milliseconds);
    player.DoFrame();
    return player.rootMovie->currentFrame;
  };
  EXPECT_EQ(frameAfter(82), 1);
  EXPECT_EQ(frameAfter(1), 2);
  EXPECT_EQ(frameAfter(500), 3);
  EXPECT_EQ(frameAfter(82), 3);
  // Where a 31-bit clock would wrap.
  EXPECT_EQ(frameAfter(INT32_MAX - Clock::NowMs() - 10), 4);
  EXPECT_EQ(frameAfter(20), 4);
  EXPECT_EQ(frameAfter(63), 5);
  player.DoFrame(false);
  EXPECT_EQ(player.rootMovie->currentFrame, 6);
}

TEST(FrameCycle, PendingQuitResetsThePlayerOnEveryTick) {
  HeadlessPlayer player;
  player.Load(EmptyFrames(5));
  player.SetQuitPending();
  player.DoFrame();
  player.DoFrame();
  EXPECT_THAT(player.hostCommands, ElementsAre("PXCommand:quit", "PXCommand:quit"));
  EXPECT_FALSE(player.rootMovie->HoldsData());

  EXPECT_TRUE(player.Load(EmptyFrames(5)));
  EXPECT_TRUE(player.RunFrames(2));
}

// Lets a second pass at each look at the clock, and allows a slow script once.
class PatientPlayer : public HeadlessPlayer {
 public:
  int64_t ScriptClockMs() override { return now += 1000; }
  bool ShowSlowScriptBox() override {
    waits.push_back(now - limits.timedSince);
    return waits.size() > 1;
  }

  int64_t now = 0;
  std::vector<int64_t> waits;
};

// Between frames the host may sleep, unless a short timer, a sound or the like is left for the ticks.
TEST(FrameCycle, HasWorkBetweenFramesOnlyWhileATimerOrASoundGoesOn) {
  const struct {
    std::string script;
    bool busy;
  } cases[] = {
      {"", false},
      {"setInterval(function () {}, 1000);", false},
      {"var n = 0, id = setInterval(function () { if (++n == 3) { clearInterval(id); trace('done'); } }, "
       "10);",
       true},
      {"var s = new Sound(); s.attachSound('beep'); s.onSoundComplete = function () { trace('done'); };"
       "s.start();",
       true},
  };
  for (const auto& c : cases) {
    build::Movie movie;
    movie.Export("beep", movie.Define(build::Sound::Tone(440, 0.1)));
    movie.Script("stop();" + c.script).ShowFrame();
    HeadlessPlayer player;
    player.Load(movie.Build());
    EXPECT_EQ(player.HasWorkBetweenFrames(), c.busy) << c.script;
    player.RunFor(500);
    EXPECT_FALSE(player.HasWorkBetweenFrames()) << c.script;
    EXPECT_EQ(player.traces.size(), c.busy ? 1 : 0) << c.script;
  }
}

TEST(FrameCycle, AsksAboutASlowScriptAfterEachFullTimeout) {
  build::Movie movie;
  movie.Limits(256, 3).Script("trace('in'); while (true) {}").ShowFrame().Script("trace('never');");
  PatientPlayer player;
  player.Load(movie.Build());
  player.RunFrames(3);
  EXPECT_THAT(player.waits, ElementsAre(4000, 4000));
  EXPECT_THAT(player.traces, ElementsAre("in"));

  player.waits.clear();
  player.settings.config.scriptStuckTimeoutMs = 1000;
  player.Load(movie.Build());
  player.RunFrames();
  EXPECT_THAT(player.waits, ElementsAre(2000, 2000));
}

TEST(LatenessMeter, ForgetsAStallAtOnce) {
  LatenessMeter meter;
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(meter.ExtraFrames(900, 80, 80), 0);
}

TEST(AutomaticQuality, SwitchesOnTheFifthSlowFrameAndThenHolds) {
  AutomaticQuality automatic;
  for (int frame = 1; frame <= 4; ++frame)
    ASSERT_EQ(automatic.CountFrame(QualityLevel::High, 81, 80), QualityLevel::High);
  EXPECT_EQ(automatic.CountFrame(QualityLevel::High, 81, 80), QualityLevel::Low);
  for (int frame = 1; frame <= 10; ++frame)
    ASSERT_EQ(automatic.CountFrame(QualityLevel::Low, 19, 80), QualityLevel::Low);
  EXPECT_EQ(automatic.CountFrame(QualityLevel::Low, 19, 80), QualityLevel::High);
}

TEST(PlayerLife, LeavesNothingAllocated) {
  const size_t before = Memory::BytesInUse();
  { const HeadlessPlayer idle; }
  EXPECT_EQ(Memory::BytesInUse(), before);

  build::Movie movie;
  const build::Id clip =
      movie.Define(build::Sprite().Script("o = {self: this}; onEnterFrame = function () {};"));
  movie.Script("trace($version);").Place(1, clip, {.blendMode = 3}).ShowFrame().Remove(1).Place(2, clip);
  {
    HeadlessPlayer player;
    player.Load(movie.Build());
    player.RunFrames(5);
    EXPECT_EQ(player.traces.at(0), kPlayerVersion);
  }
  EXPECT_EQ(Memory::BytesInUse(), before);
}

}  // namespace
}  // namespace lirra
