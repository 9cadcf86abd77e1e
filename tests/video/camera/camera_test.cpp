#include <gtest/gtest.h>

#include "stream/settings/settings_manager.h"
#include "support/fake_camera.h"
#include "support/test_player.h"
#include "video/camera/camera.h"
#include "video/camera/camera_list.h"
#include "video/moving_scene.h"
#include "video/scene_difference.h"

namespace lirra {
namespace {

class CameraTest : public testing::Test {
 protected:
  // Two video objects side by side, at five frames a second. Each script runs in a frame of its own, when
  // Next asks.
  void Play(const std::vector<std::string>& scripts, bool allowed = true) {
    build::Movie movie({.width = 320, .height = 120, .frameRate = 5});
    const build::Id video = movie.Define(build::Video{.width = 160, .height = 120});
    movie.Place(1, video, {.name = "left"}).Place(2, video, {.name = "right", .matrix = build::At(160, 0)});
    movie.Script("var camera = Camera.get(); onMouseDown = function () { nextFrame(); }; stop();");
    for (const std::string& script : scripts) movie.Script(script).ShowFrame();
    movie.Remove(1).ShowFrame();
    player.Play(movie);
    player.settingsManager->SetAvState(allowed ? AvState::Allowed : AvState::Denied);
    player.RunFrames();
  }
  void Next() { player.Click(1, 1); }
  void Show(const std::vector<uint8_t>& image, int frames = 1) {
    for (; frames > 0; --frames, player.RunFrames()) camera.Deliver(image);
  }

  TestPlayer player;
  FakeCamera& camera = FakeCamera::PlugInto(player);
  const std::vector<uint8_t> scene = MovingScene(160, 120, 9);
};

TEST_F(CameraTest, ObjectsShareTheSettingsOfTheirDevice) {
  FakeCamera::PlugInto(player, "Caméra", {});
  Play({R"(
    function show(c) {
      trace([c.width, c.height, c.fps, c.bandwidth, c.quality, c.keyFrameInterval, c.motionLevel, c.motionTimeOut, c.loopback]);
    }
    var named = Camera.get(0), modeless = Camera.get("1");
    trace([Camera.names, camera == Camera.get(), camera == named, Camera.get(7), Camera.get("01")]);
    trace([camera instanceof Camera, modeless.name, typeof modeless.index, camera.activityLevel, camera.nativeModes]);
    show(camera);
    show(modeless);
    named.setMode(320, 240, 15);
    named.setQuality(0, 0);
    named.setKeyFrameInterval(100);
    named.setMotionLevel(150, -5);
    camera.width = 10;
    show(camera);
    named.setMode(320, 240, 30, false);
    named.setMode(1, 1);
    named.setQuality(-1, 49.5);
    named.setKeyFrameInterval(0);
    named.setMotionLevel(10);
    named.setLoopback(true);
    show(camera);
    named.setMode(10000, 1, NaN);
    show(camera);
  )"});
  EXPECT_EQ(player.TakeTrace(),
            "Fake,Caméra,true,false,null,null\n"
            "true,Caméra,string,-1,undefined\n"
            "160,120,15,16384,0,15,50,2000,false\n"
            "-1,-1,-1,16384,0,15,50,2000,false\n"
            "160,120,15,16384,0,48,100,0,false\n"
            "320,240,30,0,50,1,10,2000,true\n"
            "640,1,0,0,50,1,10,2000,true\n");
}

TEST_F(CameraTest, CapturesWhileAVideoShowsIt) {
  Play({"", "left.attachVideo(camera); right.attachVideo(camera); right.attachVideo({});",
        "trace([camera.currentFps, left.width]); camera.setMode(320, 240, 30, false);",
        "right.attachVideo(null);"});
  EXPECT_FALSE(camera.running);
  Next();
  player.RunFrames();
  Show(scene, 4);
  EXPECT_EQ(SceneDifference(player.Capture(), scene, 160), 0);
  EXPECT_EQ(SceneDifference(player.Capture(), scene, 160, 160), 0);

  Next();
  EXPECT_EQ(player.TakeTrace(), "5,160\n");
  player.RunFrames();
  ASSERT_TRUE(camera.running);
  EXPECT_EQ(camera.running->size, (CaptureSize{640, 480}));

  Next();
  Show(std::vector<uint8_t>(3 * 640 * 480, 0x40));
  EXPECT_EQ(player.Pixel(5, 5), 0x404040u);
  EXPECT_EQ(SceneDifference(player.Capture(), scene, 160, 160), 0);
  // The last viewer leaves the stage.
  Next();
  EXPECT_FALSE(camera.running);
}

TEST_F(CameraTest, NeedsPermission) {
  Play({"left.attachVideo(camera); trace(camera.muted);"}, false);
  EXPECT_EQ(player.TakeTrace(), "true\n");
  EXPECT_FALSE(camera.running);
}

TEST_F(CameraTest, AnotherDeviceTakesOverTheSettings) {
  const FakeCamera& other = FakeCamera::PlugInto(player, "Other");
  Play({"camera.setMode(640, 480, 10); camera.setQuality(500, 20); left.attachVideo(camera);",
        "trace([camera.name, camera.width, camera.fps, camera.bandwidth, camera == Camera.get()]);"});
  player.cameras->Get(std::nullopt)->MoveTo(*player.settings.CaptureDevices().DeviceByName("1"));
  player.RunFrames();
  EXPECT_FALSE(camera.running);
  EXPECT_TRUE(other.running);
  Next();
  EXPECT_EQ(player.TakeTrace(), "Other,640,10,500,true\n");
}

TEST_F(CameraTest, AHandlerMayReattachAndUnloadWhileTheCaptureStops) {
  Play({R"(
    camera.onActivity = function (active) {
      trace(active);
      if (!active) { right.attachVideo(camera); camera.setMode(80, 60, 5); _root.unloadMovie(); }
    };
    left.attachVideo(camera);
  )",
        "left.attachVideo(null);"});
  Show(scene);
  Next();
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "true\nfalse\n");
  EXPECT_FALSE(camera.running);
}

TEST_F(CameraTest, LoopbackShowsTheEncodersPictureInEveryViewer) {
  Play(
      {"camera.setLoopback(true); camera.setQuality(0, 90); left.attachVideo(camera); "
       "right.attachVideo(camera);"});
  for (int frame = 0; frame < 4; ++frame) {
    const std::vector<uint8_t> image = MovingScene(160, 120, 3 * frame);
    Show(image);
    const double difference = SceneDifference(player.Capture(), image, 160);
    EXPECT_GT(difference, 0.5);
    EXPECT_LT(difference, 6);
    EXPECT_EQ(SceneDifference(player.Capture(), image, 160, 160), difference);
  }
}

TEST_F(CameraTest, ReportsMotionAtOnceAndStillnessAfterTheTimeout) {
  Play({"camera.onActivity = function (active) { trace(active); }; left.attachVideo(camera);",
        "trace(camera.activityLevel < 10);", "left.attachVideo(null); trace(camera.activityLevel);"});
  // The first picture is like nothing before it.
  Show(scene, 10);
  EXPECT_EQ(player.TakeTrace(), "true\n");
  Show(scene);
  Next();
  EXPECT_EQ(player.TakeTrace(), "false\ntrue\n");

  Show(std::vector<uint8_t>(scene.size(), 255));
  Next();
  EXPECT_EQ(player.TakeTrace(), "true\nfalse\n-1\n");
  EXPECT_FALSE(camera.running);
}

}  // namespace
}  // namespace lirra
