#include <gmock/gmock.h>

#include <cstdlib>

#include "player/movie/movie.h"
#include "player/settings/platform_settings.h"
#include "stream/settings/settings_manager.h"
#include "support/fake_camera.h"
#include "support/rtmp_wire.h"
#include "support/scripted_server.h"
#include "support/site_player.h"

namespace lirra {
namespace {

class Settings : public testing::Test {
 protected:
  static constexpr char kBigFlush[] =
      "so = SharedObject.getLocal('big'); so.onStatus = report; so.data.n = 1; trace(so.flush(200000));"
      "function again() { trace(so.flush(200000)); }";
  static constexpr char kUseCamera[] =
      "cam = Camera.get(); cam.onStatus = report; function muted() { trace(cam.muted); } muted();"
      "function open() { System.showSettings(0); } function again() { trace(System.showSettings(-2)); }";
  static constexpr Point kLessStorage{105, 74}, kMoreStorage{197, 74};

  // Starts another run of the player, with the same files.
  SitePlayer& Restart() {
    player_.reset();
    player_ = std::make_unique<SitePlayer>();
    FakeCamera::PlugInto(*player_, "Front");
    FakeCamera::PlugInto(*player_, "Back");
    return *player_;
  }
  SettingsManager& Manager() { return *player_->settingsManager; }
  int64_t Limit() { return Manager().StorageLimit(*player_->rootMovie->Context()); }
  void AskForCamera() {
    Manager().IsAvDenied(player_->rootMovie->Context(), true);
    player_->RunFrames();
  }

  const TestHome home_;
  std::unique_ptr<SitePlayer> player_;
};

TEST_F(Settings, AFlushOverTheLimitAsksTheUser) {
  SitePlayer& player = Restart();
  EXPECT_EQ(player.Run(kBigFlush), "pending\n");
  EXPECT_THAT(player.PanelText(),
              testing::AllOf(testing::HasSubstr("games.example|"), testing::HasSubstr("196 KB")));
  EXPECT_EQ(player.Press(SitePlayer::kDeny), "SharedObject.Flush.Failed\n");
  EXPECT_FALSE(player.ShowsPanel());
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::IsEmpty());

  // One answer serves all who wait.
  EXPECT_EQ(player.Do("again"), "pending\n");
  EXPECT_EQ(player.Do("again"), "pending\n");
  EXPECT_EQ(player.Press(SitePlayer::kAllow), "SharedObject.Flush.Success\nSharedObject.Flush.Success\n");
  EXPECT_FALSE(player.ShowsPanel());
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::SizeIs(1));
  EXPECT_EQ(Restart().Run(kBigFlush), "true\n");
  EXPECT_EQ(Restart().Run(kBigFlush, "http://other.example/m.lrm"), "pending\n");
}

TEST_F(Settings, AnUnlimitedAnswerCoversAnyNeed) {
  Restart().Run("so = SharedObject.getLocal('big'); so.onStatus = report; so.data.n = 1; so.flush(1e300);");
  EXPECT_EQ(player_->Press(SitePlayer::kAllow), "SharedObject.Flush.Success\n");
  EXPECT_EQ(Limit(), kUnlimitedStorage);
}

TEST_F(Settings, TheAdministratorsCapHoldsOverTheUsersLimit) {
  SitePlayer& player = Restart();
  player.Run("System.showSettings(1);" + std::string(kBigFlush));
  player.Press(kMoreStorage);
  for (const auto& [cap, bytes] : {std::pair{0, 1024000}, {1, 0}, {2, 10240}, {3, 102400}, {5, 1024000}}) {
    player.settings.config.localStorageLimit = cap;
    EXPECT_EQ(Limit(), bytes);
  }
  Restart().settings.config.localStorageLimit = 3;
  EXPECT_EQ(player_->Run(kBigFlush), "SharedObject.Flush.Failed\npending\n");
  EXPECT_FALSE(player_->ShowsPanel());
}

TEST_F(Settings, ALowerLimitDeletesTheSitesDataOnClosing) {
  SitePlayer& player = Restart();
  player.Run(
      "a = SharedObject.getLocal('a'); a.data.n = new Array(2000).join('x'); a.flush(); "
      "System.showSettings(1);"
      "function save() { var so = SharedObject.getLocal('b'); so.data.n = 1; trace(so.flush()); }");
  player.Press(kLessStorage);
  EXPECT_THAT(player.PanelText(), testing::HasSubstr("Closing deletes the 20 KB"));
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::SizeIs(1));
  player.Press(SitePlayer::kCheckBox);
  player.Press(SitePlayer::kClose);
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::IsEmpty());
  EXPECT_EQ(player.Do("save"), "false\n");
  EXPECT_FALSE(player.ShowsPanel());
}

TEST_F(Settings, ThePanelNeedsRoom) {
  const struct {
    Point window;
    bool fits;
  } cases[] = {{{214, 137}, true}, {{213, 137}, false}, {{214, 136}, false}};
  for (const auto& c : cases) {
    Restart().SetWindowSize(c.window);
    EXPECT_EQ(player_->Run(kBigFlush), c.fits ? "pending\n" : "pending\nSharedObject.Flush.Failed\n");
    EXPECT_EQ(player_->ShowsPanel(), c.fits);
    EXPECT_EQ(Manager().CanShowPanel(), c.fits);
  }
  player_->Run(kUseCamera);
  AskForCamera();
  EXPECT_EQ(player_->TakeTrace(), "Camera.Muted\n");
}

TEST_F(Settings, ThePanelKeepsItsSizeAndPlaceWhateverTheStageDoes) {
  constexpr uint32_t kTitleBar = 0x24557F, kStage = 0xFFFFFF;
  for (const int version : {5, 8}) {
    SitePlayer& player = Restart();
    player.Run("", SitePlayer::kUrl, version);
    Manager().ShowPanel(0);
    player.RunFrames();
    for (const int ratio : {1, 2}) {
      player.view.pixelRatio = ratio;
      player.SetWindowSize({215 * ratio + 400, 138 * ratio + 60});
      player.ZoomAtPoint(kZoomInFactor);
      EXPECT_EQ(player.Pixel(201, 31), kTitleBar);
      EXPECT_EQ(player.Pixel(198, 31), kStage);
      EXPECT_NE(player.Pixel(198 + 215 * ratio, 28 + 138 * ratio), kStage);
      EXPECT_EQ(player.Pixel(201 + 215 * ratio, 28 + 138 * ratio), kStage);
    }
    player.Click(200 + 2 * SitePlayer::kClose.x, 30 + 2 * SitePlayer::kClose.y);
    player.RunFrames();
    EXPECT_EQ(player.Pixel(201, 31), kStage);
  }
}

TEST_F(Settings, TheMovieCanNeitherReachNorOverhearThePanel) {
  SitePlayer& player = Restart();
  player.Run(
      "\n#box 1 0 0 550 400 0xFF0000\n" + std::string(kBigFlush) +
      "function heard() { trace('heard'); } onMouseDown = heard; Mouse.addListener({onMouseUp: heard});"
      "function pry() { var p = _level2130706430; trace([p, _level2130706431, _global.settings]);"
      "  p.AlertResponse('ok'); loadMovie('', '_level2130706430'); }");
  EXPECT_EQ(player.Do("pry"), "undefined,undefined,undefined\n");
  EXPECT_EQ(player.Press({-50, -20}), "");
  EXPECT_EQ(player.Press(SitePlayer::kDeny), "SharedObject.Flush.Failed\n");
  EXPECT_THAT(player.Press(SitePlayer::kDeny), testing::HasSubstr("heard"));
}

TEST_F(Settings, ADisplacedQuestionComesBackAndTakesNoOthersAnswer) {
  SitePlayer& player = Restart();
  player.Run(kBigFlush);
  Manager().ShowPanel(SettingsManager::kLastPage);
  EXPECT_EQ(player.Press(SitePlayer::kDeny), "");
  EXPECT_THAT(player.PanelText(), testing::HasSubstr("Lirra Player Settings"));
  EXPECT_EQ(player.Press(SitePlayer::kClose), "");
  EXPECT_THAT(player.PanelText(), testing::HasSubstr("Local Storage"));
  EXPECT_EQ(player.Press(SitePlayer::kAllow), "SharedObject.Flush.Success\n");
}

TEST_F(Settings, TheCameraIsAllowedForOneRunUnlessThatIsRemembered) {
  EXPECT_EQ(Restart().Run(kUseCamera), "true\n");
  AskForCamera();
  AskForCamera();
  EXPECT_EQ(player_->Press(SitePlayer::kDeny), "Camera.Muted\n");
  AskForCamera();
  EXPECT_FALSE(player_->ShowsPanel());
  EXPECT_EQ(player_->Do("again"), "true\n");
  EXPECT_EQ(player_->Press(SitePlayer::kAllow), "Camera.Unmuted\n");
  EXPECT_EQ(player_->Do("muted"), "false\n");

  EXPECT_EQ(Restart().Run(kUseCamera), "true\n");
  player_->Do("open");
  EXPECT_EQ(player_->Press(SitePlayer::kCheckBox), "Camera.Muted\n");
  EXPECT_EQ(player_->Press({40, 92}), "Camera.Unmuted\n");

  EXPECT_EQ(Restart().Run(kUseCamera), "false\n");
  EXPECT_EQ(Restart().Run(kUseCamera, "http://other.example/m.lrm"), "true\n");
  Restart().settings.config.avHardwareDisable = true;
  player_->Run("");
  EXPECT_TRUE(Manager().IsAvDenied(player_->rootMovie->Context(), true));
}

TEST_F(Settings, TheCameraPageMovesTheDefaultCamera) {
  SitePlayer& player = Restart();
  EXPECT_EQ(
      player.Run("cam = Camera.get(); function name() { trace(cam.name); } name(); System.showSettings();"),
      "Front\n");
  player.Press({190, 30});
  player.Press({197, 80});
  EXPECT_EQ(player.Do("name"), "Back\n");
  player.Press({205, 10});
  EXPECT_THAT(player.openedUrls,
              testing::ElementsAre(testing::HasSubstr("/bin/lirrahelp.cgi?panel=camera&lang=")));
  EXPECT_EQ(Restart().Run("trace(Camera.get().name); QSnative(2107, 99)('a&b=c', '#');"), "Back\n");
  EXPECT_THAT(player_->openedUrls, testing::ElementsAre(testing::HasSubstr("?panel=a%26b%3Dc&lang=%23")));
}

TEST_F(Settings, TheMicrophonePageSetsGainAndEcho) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SitePlayer& player = Restart();
  player.Run(
      "mic = Microphone.get(); function show() { trace([mic.gain, mic.useEchoSuppression]); }"
      "System.showSettings(2);");
  EXPECT_EQ(player.Do("show"), "50,0\n");
  player.Press({197, 90});
  player.Press(SitePlayer::kCheckBox);
  EXPECT_EQ(player.Do("show"), "60,1\n");
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(Settings, TheAnswerAboutANeighboringHostCanBeRemembered) {
  ScriptedHttpServer web;
  web.Serve("/data", "a=1");
  const std::string script = "v = new LoadVars(); v.onLoad = function (ok) { trace(ok); }; v.load('" +
                             web.UrlOf("/data", "a.localhost") + "');";
  const auto answer = [&](std::initializer_list<Point> clicks) {
    std::string trace = Restart().Run(script, "http://www.a.localhost/m.lrm", 6);
    for (const Point click : clicks) {
      EXPECT_TRUE(player_->RunUntil([&] { return player_->ShowsPanel(); }));
      EXPECT_THAT(player_->PanelText(), testing::ContainsRegex("www.a.localhost[|].*[|]a.localhost"));
      trace += player_->Press(click);
    }
    player_->RunUntil([&] { return !(trace += player_->TakeTrace()).empty(); });
    return trace;
  };
  EXPECT_EQ(answer({SitePlayer::kDeny}), "false\n");
  EXPECT_EQ(answer({{14, 93}, SitePlayer::kAllow}), "true\n");
  EXPECT_EQ(answer({}), "true\n");
  EXPECT_EQ(Manager().LegacyLocalAnswer(), StandingAnswer::Allow);
}

TEST_F(Settings, ADownloadHoldsThePanelUntilItEnds) {
  SitePlayer& player = Restart();
  player.Run(
      "p = new System.Product('helper'); p.onStatus = function (info) { trace([info.code, info.level]); };"
      "function get() { p.download(); System.showSettings(); }");
  player.Do("get");
  EXPECT_THAT(player.PanelText(), testing::HasSubstr("helper|"));
  EXPECT_FALSE(Manager().CanShowPanel());
  EXPECT_EQ(player.Press(SitePlayer::kDeny), "Download.Cancelled,1\n");
  EXPECT_FALSE(player.ShowsPanel());

  const ScriptedHttpServer empty;
  player.settings.config.productDownloadEndpoint = empty.UrlOf("/missing");
  player.Do("get");
  player.Press(SitePlayer::kAllow);
  EXPECT_TRUE(player.RunUntil([&] { return player.PanelText().find("error 5") != std::string::npos; }));
  EXPECT_EQ(player.Press(SitePlayer::kClose), "Download.Failed,5\n");
}

TEST_F(Settings, TrustedPathsCoverWholeFolders) {
  const std::string body = "TCSO" + wire::U16(4) + wire::U32(0) + wire::Name("settings") + wire::U32(0) +
                           wire::Name("trustedPaths") + wire::Object({{"/movies/", wire::Boolean(true)}}) +
                           '\0';
  home_.WriteFile(LegacyStoreRoot() + "/www.corvantine.invalid/support/lirraplayer/sys/settings.sol",
                  wire::U16(0xBF) + wire::U32(body.size()) + body);
  const std::string script = "trace(System.security.sandboxType);";
  EXPECT_EQ(Restart().Run(script, "file:///movies/a/m.lrm"), "localTrusted\n");
  EXPECT_EQ(Restart().Run(script, "file:///movies2/m.lrm"), "localWithFile\n");
}

TEST_F(Settings, ExactSettingsChooseTheSiteUntilFirstUsed) {
  EXPECT_EQ(Restart().Run("trace(System.exactSettings); System.exactSettings = true;"
                          "SharedObject.getLocal('s', '/').data.n = 1; System.exactSettings = false;"
                          "trace(System.exactSettings);",
                          "http://www.games.example/m.lrm", 6),
            "false\ntrue\n");
  player_.reset();
  EXPECT_THAT(FilesBelow(StoreRoot()), testing::ElementsAre("www.games.example/s.sol"));
}

}  // namespace
}  // namespace lirra
