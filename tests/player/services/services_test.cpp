#include <gmock/gmock.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/services/collector_statistics.h"
#include "player/settings/platform_settings.h"

namespace lirra {
namespace {

using ::testing::ElementsAre;

TEST(Warnings, ObeyTheSwitchesAndTheLimit) {
  const struct {
    bool errors, security;
    int limit;
    const char* passed;  // Of four ordinary warnings (o) and a security one (s); l is the limit notice.
  } cases[] = {
      {true, true, 2, "ools"}, {true, false, 2, "ool"}, {true, false, -1, "oooos"}, {true, false, 0, "o"},
      {true, false, -2, ""},   {false, true, 2, "s"},   {false, false, 100, ""},
  };
  for (const auto& test : cases) {
    HeadlessPlayer player;
    player.settings.config.errorReportingEnable = test.errors;
    player.settings.config.securityDialogReportingEnable = test.security;
    player.settings.config.maxWarnings = test.limit;
    for (int i = 0; i < 4; ++i) player.Warn(WarningLevel::Minor, Warning::UndeclaredVariable, "%s%d");
    player.Warn(WarningLevel::Security, Warning::PortOutOfRange, 80);
    std::string passed;
    for (const std::string& line : player.warnings) {
      if (line == "Warning: Reference to undeclared variable, '%s%d'") passed += 'o';
      if (line == "Warning: Reached warning limit of 2") passed += 'l';
      if (line == "Warning: Port 80 is outside allowed range.") passed += 's';
    }
    EXPECT_EQ(passed, test.passed) << "case " << &test - cases;
  }
}

TEST(Capabilities, GiveTheQueryAndTheMembers) {
  HeadlessPlayer player;
  player.settings.config.localFileReadDisable = true;
  build::Movie movie;
  movie.Script(
      "c = {}; QSnative(11, 0)(c); trace(c.serverString); trace(c.hasMP3); trace(c.localFileReadDisable); "
      "trace(c.screenDPI);");
  player.Load(movie.Build());
  player.RunFrames();
  EXPECT_THAT(
      player.traces,
      ElementsAre("A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=f&PR=t&SP=t&SB=f&DEB=t&V=WIN%208%2C0%2C22%2C0"
                  "&M=Corvantine%20Windows&R=1024x768&DP=72&COL=color&AR=1.0&OS=Windows&L=en&IME=f"
                  "&PT=StandAlone&AVD=f&LFD=t&WD=f",
                  "true", "true", "72"));
}

TEST(MenuCaption, IsTrimmedAndMayNotPoseAsAnother) {
  HeadlessPlayer player;
  const std::vector<std::string> taken = {"&Mine"};
  const auto check = [&](std::string_view caption, bool strip = false) {
    return player.CheckMenuCaption(*ScriptString::FromCString(player.gc, caption, 8), taken, strip);
  };
  for (const char* refused :
       {"", " \t\x7F", "  Zoom In ", "zoom", "&Save", "Print...", "My settings", "A lirra player", "MI&NE"}) {
    EXPECT_EQ(check(refused), std::nullopt) << refused;
  }
  EXPECT_EQ(check(" Mine &too\n"), "Mine &too");
  EXPECT_EQ(check("Zoom In &More", true), "Zoom In More");
  EXPECT_EQ(check(std::string(150, 'x')), std::string(100, 'x'));
}

TEST(CollectorStatistics, AreZeroWithoutACollection) {
  GcStats stats;
  EXPECT_EQ(FormatCollectorStatistics(stats),
            "GC Pause (mark): 0 millis\nMark rate: 0 mb/s\nAverage item size: 0 bytes\nItems marked: 0\n"
            "Marking increments: 0\nSweeps: 0\n");
  stats = {6'000'000,
           100'000,
           3,
           2,
           std::chrono::milliseconds(20),
           std::chrono::milliseconds(9),
           GcPauseKind::Sweeping};
  EXPECT_EQ(
      FormatCollectorStatistics(stats),
      "GC Pause (sweep): 9 millis\nMark rate: 300 mb/s\nAverage item size: 60 bytes\nItems marked: 100000\n"
      "Marking increments: 3\nSweeps: 2\n");
}

}  // namespace
}  // namespace lirra
