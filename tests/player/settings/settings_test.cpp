#include <gtest/gtest.h>

#include "platform/scratch_folder.h"
#include "player/settings/log.h"
#include "player/settings/platform_settings.h"

namespace lirra {
namespace {

using namespace std::string_view_literals;

TEST(PlayerConfig, DeveloperKeysCountAnywhere) {
  PlayerConfig config;
  config.ParseDeveloperText(
      "errorreportingenable = yes\r\nTraceOutputFileEnable=True\n# MaxWarnings=5\nMaxWarnings=\n7\n"
      "TraceOutputFileName= /a b/log  \nDisableIncrementalGC=1 DisableIncrementalGC=0 EnableLeakFile");
  EXPECT_TRUE(config.errorReportingEnable);
  EXPECT_FALSE(config.traceOutputFileEnable);
  EXPECT_EQ(config.maxWarnings, 5);
  EXPECT_EQ(config.traceOutputFileName, "/a b/log");
  EXPECT_TRUE(config.disableIncrementalGc);
  EXPECT_FALSE(config.enableLeakFile);
}

TEST(PlayerConfig, AdminKeysBeginALine) {
  PlayerConfig config;
  config.ParseAdminText(
      "\xEF\xBB\xBF  AVHardwareDisable=1 FileUploadDisable=1\r # FileDownloadDisable=1\n"
      "x LocalFileReadDisable=1\nLocalStorageLimit=3\nLocalStorageLimit=9\nScriptStuckTimeout=30\n"
      "LegacyDomainMatching=0\nLocalFileLegacyAction=ALLOW\nLocalFileLegacyAction=denying\n"
      "SettingsSubdomain=beta-1\nSettingsSubdomain=elsewhere.invalid/");
  EXPECT_TRUE(config.avHardwareDisable);
  EXPECT_FALSE(config.fileUploadDisable || config.fileDownloadDisable || config.localFileReadDisable);
  EXPECT_EQ(config.localStorageLimit, 3);
  EXPECT_EQ(config.scriptStuckTimeoutMs, 30'000);
  EXPECT_EQ(config.legacyDomainMatching, StandingAnswer::Deny);
  EXPECT_EQ(config.localFileLegacyAction, StandingAnswer::Allow);
  EXPECT_EQ(config.makerSiteEndpoint, "http://beta-1.corvantine.invalid");

  config.ParseAdminText("ScriptStuckTimeout=3000000");
  EXPECT_GT(config.scriptStuckTimeoutMs, 2'000'000'000);
}

TEST(PlayerConfig, DownloadSectionsFallBackToTheDefault) {
  PlayerConfig config;
  config.ParseAdminText("ProductDownloadBaseUrl=[one]http://1/[Two]http://2/");
  EXPECT_EQ(config.ProductDownloadUrl("one"), "http://1/");
  EXPECT_FALSE(config.ProductDownloadUrl("on"));
  config.ParseAdminText("ProductDownloadBaseUrl=http://any/");
  EXPECT_EQ(config.ProductDownloadUrl("TWO"), "http://2/");
  EXPECT_EQ(config.ProductDownloadUrl("on"), "http://any/");
}

class PlatformSettingsTest : public testing::Test {
 protected:
  static inline const std::string kMachine = "system/Corvanti/Lirra/";
  static inline const std::string kUser = "data/Corvantine/Lirra Player/#Security/";

  PlatformSettingsTest() { settings.SetUpServices(); }
  ~PlatformSettingsTest() override { settings.TearDownServices(); }
  void Restart() {
    settings.TearDownServices();
    settings.SetUpServices();
  }

  ScratchFolder folder;
  PlatformSettings settings;
};

TEST_F(PlatformSettingsTest, OnlyTheFirstUserReadsTheNearestAdminFile) {
  folder.Write("system/qxs.cfg", "FileUploadDisable=1");
  settings.SetUpServices();
  settings.TearDownServices();
  EXPECT_FALSE(settings.config.fileUploadDisable);
  EXPECT_EQ(PlatformSettings::Current(), &settings);
  Restart();
  EXPECT_TRUE(settings.config.fileUploadDisable);
  folder.Write(kMachine + "qxs.cfg", "");
  Restart();
  EXPECT_FALSE(settings.config.fileUploadDisable);
}

TEST_F(PlatformSettingsTest, SandboxingIsOnUnlessTheHostFixedIt) {
  EXPECT_TRUE(settings.localFlags.sandboxing);
  settings.TearDownServices();
  settings.localFlags = {.sandboxing = false, .known = true, .fixed = true};
  settings.SetUpServices();
  settings.localFlags.SetSandboxing(true);
  EXPECT_FALSE(settings.localFlags.sandboxing);
}

TEST_F(PlatformSettingsTest, TracingStartsANewLogButSecurityReportingDoesNot) {
  folder.Write("home/lirralog.txt", "old ");
  folder.Write("home/qx.cfg", "SecurityDialogReportingEnable=1");
  Restart();
  Log::AppendText(settings, "100%");
  EXPECT_EQ(folder.Read("home/lirralog.txt"), "old 100%");
  folder.Write("home/qx.cfg", "TraceOutputFileEnable=1");
  Restart();
  Log::AppendText(settings, "new");
  EXPECT_EQ(folder.Read("home/lirralog.txt"), "new");
}

TEST_F(PlatformSettingsTest, TrustsOnlyWhatLiesBelowAListedPath) {
  folder.Write(kMachine + "LirraPlayerTrust/plain", "#/commented\r\n  /movies/ \n   \n/a#b\n/grüße");
  folder.Write(kMachine + "LirraPlayerTrust/wide", "\xFF\xFE/\0\xAC\x20"sv);
  for (const std::string_view path : {"/movies"sv, "/movies/sub/a.lrm"sv, "file:///movies/a%20b.lrm"sv,
                                      "/a#b/c"sv, "/grüße/a"sv, "/€/a"sv, "/other/../movies/a"sv}) {
    EXPECT_TRUE(settings.IsTrustedPath(path)) << path;
  }
  for (const std::string_view path :
       {""sv, "/"sv, "/movies2/a"sv, "/MOVIES/a"sv, "/commented/a"sv, "/movies/../a"sv,
        "file:///movies/%2E%2E/a"sv, "file:///movies/a%00"sv, "/movies/a\0"sv}) {
    EXPECT_FALSE(settings.IsTrustedPath(path)) << path;
  }
}

TEST_F(PlatformSettingsTest, TheAdministratorCanOverruleTheUsersTrust) {
  folder.Write(kUser + "LirraPlayerTrust/mine", "/mine");
  EXPECT_TRUE(settings.IsTrustedPath("/mine/a"));
  folder.Write(kMachine + "qxs.cfg", "AllowUserLocalTrust=0");
  Restart();
  EXPECT_FALSE(settings.IsTrustedPath("/mine/a"));
}

TEST_F(PlatformSettingsTest, TheUsersAuthorFileDecidesOverTheMachines) {
  folder.Write(kMachine + "LirraAuthor.cfg", "other\r\nlocalsecurityprompt = AUTHOR # why");
  EXPECT_TRUE(settings.AuthorPromptEnabled());
  folder.Write(kUser + "LirraAuthor.cfg", "LocalSecurityPrompt=User");
  Restart();
  EXPECT_FALSE(settings.AuthorPromptEnabled());
}

}  // namespace
}  // namespace lirra
