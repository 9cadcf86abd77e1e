#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

#include "platform/worker_thread.h"
#include "stream/media/stream_stage.h"
#include "stream/settings/settings_manager.h"
#include "support/fake_camera.h"
#include "support/scripted_rtmp_server.h"
#include "support/server_process.h"
#include "video/moving_scene.h"

namespace lirra {
namespace {

class ServerStream : public testing::Test {
 protected:
  // Returns when the server has had so many commands, "connect" and "createStream" among them.
  void Start(const std::string& script, size_t commands = 3) {
    stage.Start("'" + server.UrlOf("app") + "'", script, "http://127.0.0.1/movie.lrm");
    AwaitCommands(commands);
  }
  std::string AwaitCommands(size_t count) {
    EXPECT_TRUE(stage.RunUntil([&] { return server.Commands().size() >= count; }));
    return server.Commands().back();
  }
  // Returns when the stream has them, with no time having passed for the player.
  void Send(const std::vector<wire::Packet>& packets) {
    const size_t events = PingAnswers();
    for (const wire::Packet& packet : packets) server.Peer().Send(packet);
    server.Peer().Send(wire::Event(6, 0));
    for (int waited = 0; PingAnswers() == events && waited < 20000; ++waited) SleepMilliseconds(1);
  }
  void SendFrames(int first, int last) {
    std::vector<wire::Packet> frames;
    for (int i = first; i <= last; ++i) frames.push_back(NumberedFrame(i, 100 * i));
    Send(frames);
  }
  size_t PingAnswers() const {
    const std::vector<wire::Packet> events = server.Received(wire::kEvent);
    return std::count_if(events.begin(), events.end(),
                         [](const auto& event) { return event.payload[1] == 7; });
  }

  const wire::Packet begin = wire::Event(0, 1), end = wire::Event(1, 1), recorded = wire::Event(4, 1);
  ScriptedRtmpServer server;
  StreamStage stage;
};

TEST_F(ServerStream, ARecordingFillsPlaysStarvesAndFillsAgain) {
  Start("ns.setBufferTime(2); ns.play('a', 1.5, -1, true);");
  EXPECT_EQ(server.Commands().back(), "'play' 0 null 'a' 1500 -1000 true");
  Send({NumberedFrame(77, 0), begin, recorded, NumberedFrame(88, 0, wire::kInter)});
  EXPECT_EQ(server.Received(wire::kEvent)[0].payload, wire::U16(3) + wire::U32(1) + wire::U32(2000));

  SendFrames(1, 20);
  stage.RunFor(1500);
  EXPECT_EQ(stage.ShownNumber(), 1);
  EXPECT_DOUBLE_EQ(stage.Property("bufferLength"), 1.9);
  EXPECT_EQ(stage.TakeTrace(), "");
  SendFrames(21, 21);
  stage.RunFor(1050);
  EXPECT_EQ(stage.ShownNumber(), 11);
  EXPECT_EQ(stage.Property("time"), 1.1);
  stage.RunFor(2500);
  EXPECT_EQ(stage.TakeTrace(), "Buffer.Full\nBuffer.Empty\n");

  SendFrames(22, 25);
  stage.RunFor(1000);
  EXPECT_EQ(stage.ShownNumber(), 21);
  Send({end});
  stage.RunFor(1500);
  EXPECT_EQ(stage.ShownNumber(), 25);
  EXPECT_EQ(stage.TakeTrace(), "Buffer.Flush\n");
}

TEST_F(ServerStream, WhatWasUnderWayBeforeASeekIsRefused) {
  Start("ns.play('a');");
  Send({begin, recorded});
  EXPECT_EQ(stage.Property("bufferTime"), 0.1);
  SendFrames(0, 30);
  stage.RunFor(550);
  stage.Call("seek", 9);
  EXPECT_EQ(AwaitCommands(4), "'seek' 0 null 9000");
  SendFrames(31, 40);
  stage.RunFor(500);
  EXPECT_EQ(stage.ShownNumber(), 5);
  Send({begin});
  SendFrames(90, 99);
  stage.RunFor(250);
  EXPECT_EQ(stage.ShownNumber(), 92);
  stage.Call("pause");
  EXPECT_EQ(AwaitCommands(5), "'pause' 0 null undefined 9200");
  stage.Call("close");
  EXPECT_EQ(AwaitCommands(6), "'closeStream' 0 null");
  EXPECT_EQ(stage.Property("time"), 0);
}

TEST_F(ServerStream, ChangingBetweenLiveAndBufferedLosesNoPicture) {
  Start("ns.onCue = function (x) { trace(x); }; ns.setBufferTime(5); ns.play('a');");
  Send({begin, DataCall("onCue", wire::String("kept"), 150)});
  SendFrames(1, 3);
  stage.Call("setBufferTime", 0);
  stage.Tick();
  EXPECT_EQ(stage.ShownNumber(), 3);
  EXPECT_EQ(stage.TakeTrace(), "kept\n");

  // The markers of a snapshot, and one without even a first byte, leave the picture on show.
  Send({NumberedFrame(4, 400), {wire::kVideo, "\2", 1, 410}, {wire::kVideo, "", 1, 420}});
  stage.Tick();
  EXPECT_EQ(stage.ShownNumber(), 4);

  Send({NumberedFrame(5, 500, wire::kInter)});
  stage.Call("setBufferTime", 0.05);
  EXPECT_EQ(stage.Property("bufferTime"), 0.05);
  Send({NumberedFrame(6, 600, wire::kInter)});
  stage.RunFor(50);
  EXPECT_EQ(stage.ShownNumber(), 5);
  stage.RunFor(100);
  EXPECT_EQ(stage.ShownNumber(), 6);
}

TEST_F(ServerStream, LivePicturesWaitForTheirSound) {
  Start("ns.play('a');");
  for (int i = 0; i < 5; ++i) Send({LevelSound(100 * (i + 1), 100 * i), NumberedFrame(i, 100 * i)});
  EXPECT_EQ(stage.Property("liveDelay"), 0.5);
  stage.RunFor(250);
  EXPECT_EQ(stage.HeardLevel(), 300);
  EXPECT_EQ(stage.ShownNumber(), 2);
}

TEST_F(ServerStream, TheServerCallsTheStreamAndHearsOfItsEnd) {
  Start(
      "ns.twice = function (x) { return 2 * x; }; ns.drop = function () { _root.ns = null; }; "
      "ns.publish('a', 'live');");
  Send({wire::Command("twice", 7, wire::Number(21), 1), wire::Command("absent", 8, {}, 1),
        wire::Command("onStatus", 0, wire::Status("NetStream.Publish.BadName", "error"), 1),
        wire::Command("_result", 9, {}, 1)});
  AwaitCommands(6);
  EXPECT_THAT(server.Commands(),
              testing::ElementsAre(testing::_, "'createStream' 2 null", "'publish' 0 null 'a' 'live'",
                                   "'_result' 7 null 42", testing::HasSubstr("NetConnection.Call.Failed"),
                                   "'closeStream' 0 null"));
  EXPECT_EQ(stage.TakeTrace(), "Publish.BadName\n");

  stage.Call("drop");
  EXPECT_TRUE(stage.RunUntil([&] {
    stage.gc.Collect();
    return server.Commands().back() == "'deleteStream' 0 null 1";
  }));
}

TEST_F(ServerStream, ASnapshotIsOneFrameAndAMarker) {
  const FakeCamera& camera = FakeCamera::PlugInto(stage);
  Start("ns.send('early'); ns.publish('a'); ns.attachVideo(Camera.get(), 500); ns.send('onNote', 5);");
  stage.settingsManager->SetAvState(AvState::Allowed);
  EXPECT_TRUE(stage.RunUntil([&] {
    camera.Deliver(MovingScene(160, 120, 0));
    return server.Received(wire::kVideo).size() >= 2 && !camera.running;
  }));
  const std::vector<wire::Packet> video = server.Received(wire::kVideo), data = server.Received(wire::kData);
  ASSERT_EQ(video.size(), 2u);
  EXPECT_EQ(video[0].payload[0], 0x12);
  EXPECT_EQ(video[1], (wire::Packet{wire::kVideo, "\2", 1, video[0].timestamp + 500}));
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(wire::Describe(data[0].payload), "'onNote' 5");
}

// The microphone is a file that the sound system records from.
class RealMediaServer : public testing::TestWithParam<const char*> {
 protected:
  RealMediaServer() {
    std::string tone;
    for (int i = 0; i < 16000 * 30; ++i)
      tone += wire::U16(__builtin_bswap16(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 16000))));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", home.WriteFile("recorded.raw", tone).c_str(), 1);
  }
  ~RealMediaServer() override {
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN"}) unsetenv(name);
  }

  const TestHome home;
  const int port = FreePort();
  const ServerProcess nginx = ServerProcess::NginxRtmp(home, port);
};
INSTANTIATE_TEST_SUITE_P(BufferTimes, RealMediaServer, testing::Values("0", "0.5"));

TEST_P(RealMediaServer, OnePlayerSeesAndHearsWhatAnotherPublishes) {
  const std::string url = "'rtmp://127.0.0.1:" + std::to_string(port) + "/live'";
  const std::string buffer = std::string("ns.setBufferTime(") + GetParam() + ");";
  StreamStage sender(true), viewer(true);
  const FakeCamera& camera = FakeCamera::PlugInto(sender);
  sender.Start(url, buffer + R"(
    ns.begin = function () {
      microphone = Microphone.get(); microphone.setRate(16); microphone.setGain(50);
      ns.attachAudio(microphone); ns.attachVideo(Camera.get()); ns.publish('show', 'live');
    };)",
               "http://127.0.0.1/sender.lrm");
  sender.settingsManager->SetAvState(AvState::Allowed);
  sender.Call("begin");
  viewer.Start(url, buffer + "ns.play('show');", "http://127.0.0.1/viewer.lrm", 160, 120);

  std::vector<uint8_t> orange;
  for (int i = 0; i < 160 * 120; ++i) orange.insert(orange.end(), {20, 120, 230});
  // The longest run of periods of 440 Hz in what the viewer has played.
  const auto tonePeriods = [&] {
    int run = 0, longest = 0;
    for (size_t i = 2, last = 0; i < viewer.sound.size(); i += 2) {
      if (viewer.sound[i - 2] >= 0 || viewer.sound[i] < 0) continue;
      run = std::abs(static_cast<int>(i - std::exchange(last, i)) / 2 - 100) <= 5 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  };
  ASSERT_TRUE(viewer.RunUntil([&] {
    camera.Deliver(orange);
    // Without a tick, which would take a share of the sound that the two players mix together.
    sender.DoFrame();
    return viewer.Property("decodedFrames") >= 10 && tonePeriods() >= 50;
  })) << sender.TakeTrace()
      << viewer.TakeTrace() << tonePeriods() << " periods";
  EXPECT_THAT(sender.traces, testing::Contains("Publish.Start"));
  EXPECT_THAT(viewer.traces, testing::Contains("Play.Start"));
  const uint32_t pixel = viewer.Pixel(80, 60);
  EXPECT_NEAR(pixel >> 16, 230, 12);
  EXPECT_NEAR(pixel >> 8 & 0xFF, 120, 12);
  EXPECT_NEAR(pixel & 0xFF, 20, 12);
  EXPECT_EQ(viewer.Property("videocodec"), 2);
}

}  // namespace
}  // namespace lirra
