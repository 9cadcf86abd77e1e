#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/targets/legacy_transform.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

constexpr char kNestedClips[] = "#sprite B\n#end\n#sprite A\n#place 1 B as b\n#end\n#place 1 A as a\n";

TEST(TargetPath, ReadsLevelNames) {
  using TargetPath::LevelNumber;
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"_level3", 3},    {"_lirra3/", 3},     {"_level3.7", 3}, {"_level-2", -2}, {"_level", 0},
      {"_level3/a", {}}, {"_level3.1.2", {}}, {"_LEVEL3", {}},  {"level3", {}}};
  for (const auto& [text, level] : cases) EXPECT_EQ(LevelNumber(text, true), level) << text;
  EXPECT_EQ(LevelNumber(u"_LEVEL3", false), 3);
  EXPECT_EQ(LevelNumber("_level3/a", true, true), 3);
}

TEST(TargetPath, MakesAnyPathAbsolute) {
  TestPlayer player;
  player.PlayScript(kNestedClips);
  Timeline* b = player.FindTarget(nullptr, "/a/b");
  const std::pair<std::string, std::string> cases[] = {
      {"x", "_level0/a/b:x"},
      {"_parent/x", "_level0/a:x"},
      {"../../../x", "_level0:x"},
      {"/x/y", "_level0/x:y"},
      {"/x.y:z", "_level0/x.y:z"},
      {"_root.p.q", "_level0/p:q"},
      {"_level2.p:q", "_level2/p:q"},
      {"p/_level2", "_level0/a/b/p:_level2"},
      {"_global/f", "_global:f"},
      {"/" + std::string(128, 'n'), "_level0/" + std::string(127, 'n') + ":n"}};
  for (const auto& [path, absolute] : cases) EXPECT_EQ(player.ResolveTarget(b, path), absolute) << path;
}

TEST(TargetPath, OldTimelineCodeKeepsDotsInNames) {
  TestPlayer player;
  EXPECT_EQ(player.FindPathSeparator("a:b.c"), 3u);
  player.PushRunFrame().legacy = true;
  EXPECT_EQ(player.FindPathSeparator("a:b.c"), 1u);
  EXPECT_EQ(player.FindPathSeparator("b.c"), std::string_view::npos);
  EXPECT_EQ(player.FindPathSeparator("a:b.maxscroll"), 3u);
  player.PopRunFrames(0);
}

TEST(Levels, AreMadeOnDemandAndGoWithLevelZero) {
  TestPlayer player;
  player.PlayScript(kNestedClips);
  Movie* two = player.GetOrCreateLevel(2);
  player.GetOrCreateLevel(5);
  EXPECT_EQ(player.GetOrCreateLevel(2, true), two);
  EXPECT_EQ(player.GetTargetPath(two, PathSyntax::Slash), "_level2");
  EXPECT_EQ(two->scriptObject->Get("$version").ToUtf8(), kPlayerVersion);
  EXPECT_EQ(player.GetOrCreateLevel(kSettingsPanelLevel), nullptr);

  player.UnloadLevel(2);
  EXPECT_EQ(player.FindLevel(2), nullptr);
  EXPECT_NE(player.FindLevel(5), nullptr);

  EXPECT_EQ(player.GetOrCreateLevel(0), player.rootMovie);
  EXPECT_EQ(player.FindLevel(5), nullptr);
  EXPECT_FALSE(player.rootMovie->HoldsData());
  EXPECT_EQ(player.TickPeriod(), 0);
}

// Levels are found by number without a walk along all of them. A script that moves a level to another depth
// gives it another number, by which it is found; a level made or unloaded meanwhile is found by its own.
TEST(Levels, AreFoundByTheNumbersThatScriptsGiveThem) {
  constexpr int kSeven = kFirstScriptDepth + 7, kEight = kFirstScriptDepth + 8;
  TestPlayer player{{.draw = false}};
  build::Movie level;
  level.Script("stop();");
  player.WriteFile("level.lrm", level);
  player.PlayScript(
      "getURL('level.lrm', '_level2'); getURL('level.lrm', '_level5'); stop();\n"
      "onEnterFrame = function () { if (step == 1) _level2.swapDepths(7); if (step == 2) _level" +
      std::to_string(kSeven) + ".swapDepths(8); step = 0; };");
  const auto moveOnNextFrame = [&](int step) {
    player.rootMovie->scriptObject->Set("step", step);
    player.RunFrames(1);
  };
  ASSERT_TRUE(player.RunUntil([&] { return player.FindLevel(5) && player.FindLevel(5)->HoldsData(); }));
  Movie* two = player.FindLevel(2);
  Movie* five = player.FindLevel(5);
  moveOnNextFrame(1);
  EXPECT_EQ(player.FindLevel(kSeven), two);
  EXPECT_EQ(player.FindLevel(2), nullptr);
  EXPECT_EQ(player.FindLevel(5), five);

  Movie* three = player.GetOrCreateLevel(3);
  player.UnloadLevel(5);
  EXPECT_EQ(player.FindLevel(5), nullptr);
  EXPECT_EQ(player.FindLevel(3), three);
  moveOnNextFrame(2);
  EXPECT_EQ(player.FindLevel(kEight), two);
  EXPECT_EQ(player.FindLevel(kSeven), nullptr);
  EXPECT_EQ(player.FindLevel(0), player.rootMovie);
}

TEST(Levels, RunTheActionsOfAnotherFrameInPlace) {
  TestPlayer player;
  player.PlayScript("stop();\n#frame\ntrace('second at ' + _currentframe);");
  EXPECT_TRUE(player.RunFrameActions(player.rootMovie, 1));
  EXPECT_FALSE(player.RunFrameActions(player.rootMovie, 5));
  EXPECT_EQ(player.TakeTrace(), "second at 1\n");
}

TEST(LegacyTransform, IgnoresTinyChangesAndKeepsTheOtherAxis) {
  Matrix matrix;
  SetLegacyTransformProperty(matrix, ClipProperty::XScale, 100.01, false);
  EXPECT_EQ(matrix, Matrix());
  SetLegacyTransformProperty(matrix, ClipProperty::XScale, 100.03, false);
  EXPECT_EQ(matrix, Matrix::ScaleFixed(65555, 65536));

  matrix = Matrix::ScaleFixed(0x20000, 0x10000);
  SetLegacyTransformProperty(matrix, ClipProperty::Rotation, 90, false);
  EXPECT_EQ(matrix, Matrix::FromFixed(0, 0x20000, -0x10000, 0));
  SetLegacyTransformProperty(matrix, ClipProperty::YScale, 50, true);
  EXPECT_EQ(matrix, Matrix::FromFloat(0, 2, -0.5, 0));
}

}  // namespace
}  // namespace lirra
