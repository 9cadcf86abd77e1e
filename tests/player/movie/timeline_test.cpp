#include "player/movie/timeline.h"

#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

class TimelineTest : public testing::Test {
 protected:
  // Each frame traces its number, counted from 0.
  static void AddTracingFrames(build::Sprite& timeline, int count, const std::string& prefix = "") {
    for (int i = 0; i < count; ++i)
      timeline.Script("trace('" + prefix + std::to_string(i) + "');").ShowFrame();
  }
  Movie& Root() { return *player.rootMovie; }
  DisplayObject* At(int depth) { return Root().displayObject->ChildAtDepth(depth); }
  std::string RunQueued() {
    player.RunActions();
    return player.TakeTrace();
  }

  build::Movie movie;
  TestPlayer player{{.draw = false}};
};

TEST_F(TimelineTest, ReplayRunsOnlyTheTargetFramesActions) {
  const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 1, 1}, 0u));
  const build::Id sprite = movie.Define(build::Sprite());
  movie.InitScript(sprite, "trace('init');");
  for (int i = 0; i < 12; ++i)
    movie.Place(i + 1, box).Script("trace(" + std::to_string(i) + ");").ShowFrame();
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "init\n0\n");

  Root().GotoFrameAndStop(10);
  EXPECT_EQ(RunQueued(), "10\n");
  EXPECT_TRUE(At(5));
  Root().GotoFrameAndStop(3);
  EXPECT_EQ(RunQueued(), "3\n");
  EXPECT_TRUE(At(4) && !At(5));
  Root().GotoFrameAndStop(3);
  EXPECT_EQ(RunQueued(), "");
  Root().SeekFrame(5, SeekMode::Play);
  EXPECT_EQ(RunQueued(), "4\n5\n");
  Root().GotoFrameAndStop(-5);
  EXPECT_EQ(RunQueued(), "0\n");
  Root().GotoFrameAndStop(99);
  EXPECT_EQ(Root().currentFrame, 11);
}

TEST_F(TimelineTest, LoopsOrStopsAtItsEnd) {
  AddTracingFrames(movie, 2);
  player.Play(movie);
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "0\n1\n0\n");
  Root().flags.loop = false;
  player.RunFrames(4);
  EXPECT_EQ(player.TakeTrace(), "1\n");
  EXPECT_FALSE(Root().flags.playing);
  Root().Play(true);
  EXPECT_EQ(RunQueued(), "0\n");
  EXPECT_TRUE(Root().flags.playing);
}

TEST_F(TimelineTest, NewClipShowsItsFirstFrameOnceAndASingleFrameDoesNotLoop) {
  build::Sprite clip;
  AddTracingFrames(clip, 2, "clip");
  const build::Id id = movie.Define(clip);
  movie.ShowFrame()
      .Place(1, id)
      .Place(2, movie.Define(build::Sprite().Script("trace('single');")))
      .Script("stop();");
  player.Play(movie);
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "clip0\nsingle\n");
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "clip1\nclip0\n");
}

TEST_F(TimelineTest, InitThenConstructThenFrameActions) {
  const build::Id clip = movie.Define(build::Sprite().Script("trace('clip');"));
  movie.Script("trace('frame');");
  movie.Place(1, clip, {.actions = {{build::ClipAction::kConstruct, "trace('construct');"}}});
  movie.InitScript(clip, "trace('init');");
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "init\nconstruct\nframe\nclip\n");
}

TEST_F(TimelineTest, FindsLabelsInAnyCaseAndPastTheEndTag) {
  const build::Id clip = movie.Define(build::Sprite().ShowFrame().Label("inner"));
  movie.Label("Loop")
      .Place(1, clip)
      .ShowFrame(2)
      .Label("loop")
      .ShowFrame()
      .Raw(TagCode::End, {})
      .Label("beyond");
  player.Play(movie);
  EXPECT_EQ(Root().FindFrameLabel("LOOP"), 0);
  EXPECT_EQ(Root().FindFrameLabel("LOOP", 1), 2);
  EXPECT_EQ(Root().FindFrameLabel("LOOP", 3), -1);
  EXPECT_EQ(Root().FindFrameLabel("beyond"), 3);
  EXPECT_EQ(Root().FindFrameLabel("inner"), -1);
  EXPECT_EQ(At(1)->timeline->FindFrameLabel("inner"), 1);
  EXPECT_EQ(At(1)->timeline->FindFrameLabel("beyond"), -1);
}

TEST_F(TimelineTest, EveryPlaceAndRemoveForm) {
  const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 1, 1}, 0u));
  movie.PlaceOld(1, box, build::At(1, 2)).PlaceOld(2, box, {}, build::ColorTransform{.redOffset = 7});
  movie.Place(
      3, box,
      {.name = "n", .colorTransform = build::ColorTransform{.alphaScale = 0.5}, .ratio = 9, .clipDepth = 4});
  movie.Place(4, box, {.blendMode = 3}).Place(5, 99).TabIndex(3, 12).TabIndex(50, 1).ShowFrame();
  movie.RemoveOld(1, 77).Remove(2).Move(3, {.matrix = build::At(5, 0)});
  player.Play(movie);
  EXPECT_EQ(At(1)->matrix.ty, 40);
  EXPECT_TRUE(At(1)->Ext().colorTransform.IsIdentity());
  EXPECT_EQ(At(2)->Ext().colorTransform.red.addend, 7);
  const DisplayObjectExt& third = At(3)->Ext();
  EXPECT_EQ(At(3)->Name().ToCString(), "n");
  EXPECT_EQ(std::tuple(third.colorTransform.alpha.multiplier, third.ratio, third.clipDepth, third.tabIndex),
            std::tuple(128, 9, 4, 12));
  EXPECT_EQ(At(4)->Ext().blendMode, BlendMode::Multiply);
  EXPECT_FALSE(At(5));
  player.RunFrames();
  EXPECT_FALSE(At(1) || At(2));
  EXPECT_EQ(At(3)->matrix.tx, 100);
  EXPECT_EQ(player.TakeWarnings(), "");
}

TEST_F(TimelineTest, DuplicateAndEmptyClipInheritLookAndHandlers) {
  const build::Id clip = movie.Define(build::Sprite().ShowFrame(3));
  movie.Place(1, clip,
              {.name = "a",
               .matrix = build::At(7, 0),
               .actions = {{build::ClipAction::kEnterFrame, "trace(_name + _x + _totalframes);"}}});
  player.Play(movie);
  ASSERT_TRUE(Root().DuplicateClip(*At(1)->timeline, player.InternInScope("b"), 20000, nullptr));
  Root().UnloadChild(*At(1)->timeline, true);
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "a70\nb73\n");
  Root().UnloadChild(*At(1)->timeline, false);
  EXPECT_FALSE(At(1));

  // Onto its own depth, a copy replaces its source.
  ASSERT_TRUE(Root().DuplicateClip(*At(20000)->timeline, player.InternInScope("c"), 20000, nullptr));
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "c73\n");
}

// Met by the playhead, or by a search for a label that looks ahead of it.
TEST(Timeline, CorruptTagWarnsAndQuits) {
  for (const bool bySearch : {false, true}) {
    build::Movie movie;
    movie.Script(bySearch ? "trace('before'); stop();" : "trace('before');")
        .ShowFrame()
        .Raw({0x7F, 0x00, 0, 0, 0, 0x80})
        .ShowFrame();
    TestPlayer player({.draw = false});
    player.Play(movie);
    if (bySearch) {
      EXPECT_EQ(player.rootMovie->FindFrameLabel("nowhere"), -1);
    }
    player.RunFrames(3);
    EXPECT_EQ(player.TakeTrace(), "before\n");
    EXPECT_EQ(player.TakeWarnings(), "Warning: Failed to parse corrupt data.\n") << bySearch;
    EXPECT_TRUE(player.HasQuit());
  }
}

}  // namespace
}  // namespace lirra
