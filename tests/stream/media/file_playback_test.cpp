#include <gmock/gmock.h>

#include <future>

#include "platform/worker_thread.h"
#include "stream/media/stream_stage.h"
#include "support/scripted_server.h"

namespace lirra {
namespace {

// Ten pictures a second, every tenth a key frame. Picture N comes with sound of the level 100 * (N + 1).
std::string NumberedFile(int frames, int framesWithSound) {
  std::vector<wire::Packet> tags = {
      DataCall("onMetaData", wire::Object({{"duration", wire::Number(frames / 10.0)}}), 0),
      DataCall("close", {}, 0)};
  for (int i = 0; i < frames; ++i) {
    if (i < framesWithSound) tags.push_back(LevelSound(100 * (i + 1), 100 * i));
    tags.push_back(NumberedFrame(i, 100 * i, i % 10 == 0 ? wire::kKey : wire::kInter));
  }
  return wire::VideoFile(tags);
}

constexpr char kPlayClip[] = R"(
  ns.onMetaData = function (info) { trace('lasts ' + info.duration); };
  ns.play('clip.tkm');)";

TEST(FilePlayback, PicturesKeepStepWithTheSoundToTheEnd) {
  StreamStage stage;
  stage.WriteFile("clip.tkm", NumberedFile(200, 200));
  stage.Start("null", kPlayClip);
  for (int second = 1; second < 20; ++second) {
    stage.RunFor(1000);
    // A picture comes at most one block of sound early.
    EXPECT_THAT(stage.ShownNumber() - (stage.HeardLevel() / 100 - 1), testing::AnyOf(0, 1)) << second;
    EXPECT_NEAR(stage.Property("time"), second, 0.25);
  }
  EXPECT_NEAR(stage.Property("currentFps"), 10.5, 0.5);
  EXPECT_EQ(stage.Property("videocodec"), 3);
  EXPECT_EQ(stage.Property("audiocodec"), 3);
  EXPECT_EQ(stage.Property("bytesLoaded"), stage.Property("bytesTotal"));
  stage.RunFor(6000);
  EXPECT_EQ(stage.TakeTrace(), "Play.Start\nBuffer.Full\nlasts 20\nBuffer.Flush\nPlay.Stop\nBuffer.Empty\n");
  EXPECT_EQ(stage.ShownNumber(), 199);
  EXPECT_EQ(stage.Property("decodedFrames"), 0);
  for (const int level : {200, 300, 10000, 20000})
    EXPECT_EQ(std::count(stage.sound.begin(), stage.sound.end(), level), 2 * 4410) << level;
  // No gap, either.
  const auto first = std::find(stage.sound.begin(), stage.sound.end(), 200);
  EXPECT_EQ(std::find(first, stage.sound.end(), 0) - first, 199 * 2 * 4410);
}

TEST(FilePlayback, PicturesGoOnWhenTheSoundEndsEarlyOrIsStopped) {
  for (const int framesWithSound : {10, 50}) {
    StreamStage stage;
    stage.WriteFile("clip.tkm", NumberedFile(50, framesWithSound));
    stage.Start("null", std::string(kPlayClip) + "setTimeout(function () { stopAllSounds(); }, 500);");
    stage.RunFor(4000);
    EXPECT_NEAR(stage.ShownNumber(), 40, 3);
    stage.RunFor(2000);
    EXPECT_THAT(stage.traces, testing::Contains("Play.Stop"));
  }
}

class FileControls : public testing::TestWithParam<int> {
 protected:
  FileControls() {
    stage.WriteFile("clip.tkm", NumberedFile(60, GetParam()));
    stage.Start("null", kPlayClip);
    stage.RunFor(1550);
    stage.TakeTrace();
  }

  StreamStage stage;
};
INSTANTIATE_TEST_SUITE_P(WithAndWithoutSound, FileControls, testing::Values(60, 0));

TEST_P(FileControls, PauseHoldsEverythingAndResumesWhereItWas) {
  stage.Call("pause");
  const int shown = stage.ShownNumber();
  const double time = stage.Property("time");
  EXPECT_NEAR(shown, 15, 1);
  stage.RunFor(1500);
  stage.Call("pause", true);
  stage.RunFor(1500);
  EXPECT_EQ(stage.ShownNumber(), shown);
  EXPECT_EQ(stage.Property("time"), time);
  EXPECT_EQ(stage.HeardLevel(), 0);
  stage.Call("pause");
  stage.RunFor(1000);
  EXPECT_NEAR(stage.ShownNumber(), shown + 10, 2);
}

TEST_P(FileControls, ASeekShowsItsKeyFrameEvenWhilePaused) {
  stage.Call("pause", true);
  stage.Call("seek", 2.5);
  stage.RunFor(2000);
  EXPECT_EQ(stage.ShownNumber(), 30);
  EXPECT_EQ(stage.Property("time"), 3);
  EXPECT_THAT(stage.TakeTrace(), testing::StartsWith("Seek.Notify\n"));
  stage.Call("pause", false);
  stage.RunFor(1000);
  // The silence that was mixed ahead is heard first.
  EXPECT_NEAR(stage.ShownNumber(), 39, 1);

  // Backwards from where the whole file has been read, which must not count as its end.
  stage.RunFor(1500);
  stage.TakeTrace();
  stage.Call("seek", 0);
  stage.RunFor(550);
  EXPECT_NEAR(stage.ShownNumber(), 5, 1);
  EXPECT_NEAR(stage.Property("time"), 0.5, 0.25);
  EXPECT_THAT(stage.traces, testing::Contains("lasts 6"));
  EXPECT_THAT(stage.traces, testing::Not(testing::Contains("Play.Stop")));
}

TEST_P(FileControls, OnlyASeekPastTheEndIsInvalid) {
  stage.Call("seek", -5);
  stage.Call("seek", "nonsense");
  stage.RunFor(100);
  EXPECT_EQ(stage.TakeTrace(), "");
  stage.Call("seek", 1e300);
  stage.RunFor(100);
  EXPECT_EQ(stage.TakeTrace(), "Seek.InvalidTime 5\nPlay.Stop\n");
}

TEST(FilePlayback, ADownloadPlaysWhileItArrivesAndWaitsWhenItStalls) {
  const std::string file = NumberedFile(60, 0);
  std::promise<void> resume;
  ScriptedHttpServer web;
  web.On("/clip.tkm", [&](const ReceivedRequest&, ServerConnection& peer) {
    peer.Write(HttpHead(200, std::nullopt) + file.substr(0, file.size() / 2));
    resume.get_future().wait();
    peer.Write(file.substr(file.size() / 2));
  });
  StreamStage stage;
  stage.Start("null", std::string("ns.setBufferTime(2);") + kPlayClip, web.UrlOf("/movie.lrm"));
  EXPECT_TRUE(stage.AwaitLine("Buffer.Empty"));
  EXPECT_NEAR(stage.ShownNumber(), 28, 1);
  EXPECT_EQ(stage.Property("bytesLoaded"), file.size() / 2);
  EXPECT_EQ(stage.Property("bytesTotal"), -1);
  resume.set_value();
  ASSERT_TRUE(stage.AwaitLine("Play.Stop"));
  EXPECT_THAT(stage.traces,
              testing::UnorderedElementsAre("Play.Start", "lasts 6", "Buffer.Full", "Buffer.Empty",
                                            "Buffer.Full", "Buffer.Flush", "Play.Stop"));
  EXPECT_EQ(stage.ShownNumber(), 59);
  EXPECT_EQ(stage.Property("bytesTotal"), file.size());
}

TEST(FilePlayback, WhatIsMissingOrForbiddenIsNotFound) {
  ScriptedHttpServer web;
  const TestHome home;
  home.WriteFile("secret.tkm", NumberedFile(5, 0));
  const std::string remote = web.UrlOf("/movie.lrm");
  const std::pair<std::string, std::string> cases[] = {
      {"", "missing.tkm"},
      {"", "file:///dev/zero"},
      {remote, "missing.tkm"},
      {remote, "http://127.0.0.1:" + std::to_string(FreePort()) + "/a.tkm"},
      {remote, home.UrlOf("secret.tkm")}};
  for (const auto& [movieUrl, name] : cases) {
    StreamStage stage;
    // An error that the stream has no handler for goes to its connection.
    stage.Start("null", "nc.onStatus = ns.onStatus; delete ns.onStatus; ns.play('" + name + "');", movieUrl);
    EXPECT_TRUE(stage.AwaitLine("Play.StreamNotFound")) << name;
    EXPECT_EQ(stage.TakeTrace(), "Play.StreamNotFound\n");
  }
}

TEST(FilePlayback, ANewPlayIsNotFedByTheDownloadBeforeIt) {
  ScriptedHttpServer web;
  web.Serve("/clip.tkm", NumberedFile(5, 0));
  web.On("/endless.tkm", [](const ReceivedRequest&, ServerConnection& peer) {
    peer.Write(HttpHead(200, std::nullopt) + wire::VideoFile({}));
    while (peer.Write(wire::FileTag(NumberedFrame(99, 0)))) SleepMilliseconds(1);
  });
  StreamStage stage;
  stage.Start("null", "ns.play('endless.tkm');", web.UrlOf("/movie.lrm"));
  ASSERT_TRUE(stage.AwaitLine("Play.Start"));
  stage.Call("play", "clip.tkm");
  ASSERT_TRUE(stage.AwaitLine("Play.Stop"));
  EXPECT_EQ(stage.ShownNumber(), 4);

  stage.Call("play", "never.tkm");
  stage.Call("close");
  stage.RunFor(500);
  EXPECT_THAT(web.RequestLines(), testing::ElementsAre("GET /endless.tkm", "GET /clip.tkm"));
}

TEST(FilePlayback, HandlersMayPullTheStreamFromUnderItself) {
  for (const char* action : {"ns.close();", "nc.close();", "nc.connect(null);",
                             "Date.call(ns); ns = nc = null;", "ns.play('missing.tkm');"}) {
    for (const char* handler : {"onStatus", "onMetaData"}) {
      StreamStage stage;
      stage.WriteFile("clip.tkm", NumberedFile(30, 30));
      stage.Start("null", std::string(kPlayClip) + "ns." + handler + " = function () { trace('ran'); this." +
                              handler + " = null;" + action + "};");
      stage.RunFor(200);
      stage.gc.Collect();
      stage.RunFor(1000);
      EXPECT_THAT(stage.traces, testing::Contains("ran")) << action;
      EXPECT_EQ(stage.HeardLevel(), 0) << action;
    }
  }
}

TEST(FilePlayback, AClipThatListensSetsTheVolume) {
  StreamStage stage;
  stage.WriteFile("clip.tkm",
                  wire::VideoFile({LevelSound(1000, 0), LevelSound(1000, 100), LevelSound(1000, 200)}));
  stage.Start("null", R"(
    createEmptyMovieClip('ear', 2).attachAudio(ns); new Sound(ear).setVolume(50); ns.play('clip.tkm');)");
  stage.RunFor(600);
  EXPECT_EQ(*std::max_element(stage.sound.begin(), stage.sound.end()), 500);
}

TEST(FilePlayback, OnlyTheVideosOwnDomainMayReadItsPixels) {
  ScriptedHttpServer web;
  web.Serve("/clip.tkm", NumberedFile(5, 0));
  web.Redirect("/moved.tkm", web.UrlOf("/clip.tkm", "other.localhost"));
  const std::pair<std::string, std::string> cases[] = {
      {"clip.tkm", "4"}, {web.UrlOf("/clip.tkm", "other.localhost"), "77"}, {"moved.tkm", "77"}};
  for (const auto& [name, pixel] : cases) {
    StreamStage stage;
    stage.Start("null", "ns.play('" + name + R"(');
      ns.copy = function () {
        var bitmap = new lirra.display.BitmapData(16, 16, false, 77);
        bitmap.draw(_root);
        trace(bitmap.getPixel(8, 8));
      };)",
                web.UrlOf("/movie.lrm"));
    ASSERT_TRUE(stage.AwaitLine("Play.Stop"));
    stage.Call("copy");
    EXPECT_EQ(stage.traces.back(), pixel) << name;
  }
}

}  // namespace
}  // namespace lirra
