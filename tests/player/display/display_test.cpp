#include "player/display/display.h"

#include <gmock/gmock.h>

#include <map>
#include <random>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/weak_display_object.h"

namespace lirra {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DisplayTest : public ::testing::Test {
 protected:
  void Start() { ASSERT_TRUE(player.Load(movie.Build())); }
  DisplayObject& Stage() { return *player.rootMovie->displayObject; }
  DisplayObject* At(int depth) { return Stage().ChildAtDepth(depth); }

  std::vector<int> Depths() {
    std::vector<int> depths;
    for (DisplayObject* child = Stage().FirstChild(); child; child = child->NextSibling())
      depths.push_back(child->depth);
    return depths;
  }

  DisplayObject* Place(int depth, build::Id id) {
    PlacementRecord record;
    record.character = player.rootMovie->FindCharacter(id)->shared_from_this();
    record.depth = depth;
    record.dynamic = true;
    return display.PlaceObject(Stage(), record);
  }

  HeadlessPlayer player;
  Display& display = *player.display;
  build::Movie movie;
  const build::Id box = movie.Define(build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000));
  const build::Id clip = movie.Define(build::Sprite().Place(1, box));
};

TEST_F(DisplayTest, OnlyOldContentMayShareADepth) {
  movie.Place(3, box).Place(3, clip);
  Start();
  EXPECT_THAT(Depths(), ElementsAre(3));
  EXPECT_TRUE(At(3)->Is(CharacterType::Shape));

  movie.header.version = 5;
  Start();
  EXPECT_THAT(Depths(), ElementsAre(3, 3));
  EXPECT_TRUE(At(3)->IsSprite());
  EXPECT_THAT(player.warnings, ElementsAre("Warning: Failed to place object at depth 3.",
                                           "Warning: Failed to place object at depth 3."));
}

TEST_F(DisplayTest, MissingCharacterQuits) {
  movie.Raw(TagCode::Place26, {0, 1, 0});  // No fields, depth 1.
  player.Load(movie.Build());
  player.Tick();
  EXPECT_THAT(player.warnings, Contains("Warning: Failed to place object: missing character"));
  EXPECT_TRUE(player.HasQuit());
}

TEST_F(DisplayTest, NamesOnlyWhatScriptsCanAddress) {
  movie.Place(1, box).Place(2, clip).Place(3, clip, {.name = "own"}).Place(4, clip);
  Start();
  EXPECT_TRUE(At(1)->Name().IsUndefined());
  EXPECT_EQ(At(2)->Name().ToUtf8(), "instance1");
  EXPECT_EQ(At(3)->Name().ToUtf8(), "own");
  EXPECT_EQ(At(4)->Name().ToUtf8(), "instance2");
}

TEST_F(DisplayTest, SpritesThatContainThemselvesStayFinite) {
  const build::Id chain = movie.NewId();
  movie.Define(chain, build::Sprite().Place(1, chain));
  const build::Id tree = movie.NewId();
  movie.Define(tree, build::Sprite().Place(1, tree).Place(2, tree));
  const build::Id button = movie.NewId();
  movie.Define(button, build::Button().Show(build::Button::kUp, button));
  movie.Place(1, chain).Place(2, tree).Place(3, button);
  Start();
  for (const int depth : {1, 3}) {
    const DisplayObject* innermost = At(depth);
    while (innermost->FirstChild()) innermost = innermost->FirstChild();
    EXPECT_EQ(innermost->Nesting(), kMaxDisplayNesting) << depth;
  }
  EXPECT_LT(display.clips.Size(), 70000u);
  EXPECT_THAT(player.warnings, Contains("Warning: Failed to place object at depth 1."));
}

TEST_F(DisplayTest, MoveExchangesOnlyCharactersOfLikeKind) {
  const build::Id other = movie.Define(build::Shape::Rectangle({0, 0, 5, 5}, 0));
  const build::Id field = movie.Define(build::EditText());
  movie.Place(1, box).Place(2, box).Place(3, box).ShowFrame();
  movie.Replace(1, other).Replace(2, clip).Replace(3, field, {.matrix = build::At(7, 0)});
  Start();
  player.RunFrames();
  EXPECT_EQ(At(1)->character->id, other);
  for (const int depth : {2, 3}) EXPECT_EQ(At(depth)->character->id, box) << depth;
  EXPECT_EQ(At(3)->matrix.tx, 140);
}

TEST_F(DisplayTest, SwappedObjectsIgnoreTheTimeline) {
  movie.Place(1, clip).Place(2, clip).Place(3, clip).ShowFrame();
  for (const int depth : {1, 2, 3}) movie.Move(depth, {.matrix = build::At(5, 0)});
  Start();
  DisplayObject* first = At(1);
  DisplayObject* second = At(2);
  display.MoveChildDepth(Stage(), 3, 3);
  display.MoveChildDepth(Stage(), 1, 2);
  player.RunFrames();
  EXPECT_EQ(At(1), second);
  EXPECT_EQ(At(2), first);
  EXPECT_EQ(first->timeline->depth, 2);
  EXPECT_EQ(first->matrix.tx + second->matrix.tx, 0);
  EXPECT_EQ(At(3)->matrix.tx, 100);

  display.MoveChildDepth(Stage(), 1, 20000);
  EXPECT_THAT(Depths(), ElementsAre(2, 3, 20000));
}

TEST_F(DisplayTest, ClipIsParkedUntilItsUnloadHandlersHaveRun) {
  const build::ClipAction farewell{build::ClipAction::kUnload, "trace('bye ' + _name);"};
  const build::Id outer =
      movie.Define(build::Sprite().Place(1, clip, {.name = "inner", .actions = {farewell}}));
  movie.Place(4, outer).Place(6, clip);
  Start();
  player.RunFrames();
  const WeakDisplayObject parked = At(4);

  EXPECT_FALSE(display.RemoveAtDepth(Stage(), 5));
  EXPECT_TRUE(display.RemoveAtDepth(Stage(), 6));
  EXPECT_FALSE(display.RemoveAtDepth(Stage(), 4));
  EXPECT_FALSE(display.RemoveAtDepth(Stage(), -5));
  EXPECT_THAT(Depths(), ElementsAre(-5));

  player.RunActions();
  EXPECT_THAT(player.traces, ElementsAre("bye inner"));
  EXPECT_THAT(Depths(), IsEmpty());
  EXPECT_FALSE(parked);
  EXPECT_EQ(display.clips.Size(), 1u);
}

TEST_F(DisplayTest, RewindKeepsWhatTheReplayMakesAgain) {
  movie.Place(1, clip)
      .Place(2, clip)
      .Place(3, clip, {.ratio = 1})
      .Place(4, box)
      .Place(5, box)
      .Place(7, clip)
      .ShowFrame();
  movie.Move(1, {.matrix = build::At(9, 0)}).Move(5, {.matrix = build::At(9, 0)});
  movie.Remove(3).Place(3, clip, {.ratio = 2}).Place(6, clip).Remove(7);
  Start();
  player.RunFrames();
  Place(kFirstScriptDepth, clip);
  player.SetClipProperty(*At(2), ClipProperty::X, 30);
  std::map<int, WeakDisplayObject> before;
  for (const int depth : Depths()) before[depth] = At(depth);

  player.rootMovie->GotoFrameAndStop(0);
  EXPECT_THAT(Depths(), ElementsAre(1, 2, 3, 4, 5, 7, kFirstScriptDepth));
  for (const int depth : {1, 2, 4, kFirstScriptDepth}) EXPECT_TRUE(before[depth].Is(At(depth))) << depth;
  for (const int depth : {3, 5, 6}) EXPECT_FALSE(before[depth]) << depth;
  EXPECT_EQ(At(1)->matrix.tx, 0);
  EXPECT_EQ(At(2)->matrix.tx, 600);
  EXPECT_TRUE(At(7)->flags.constructed);
  EXPECT_EQ(display.clips.Size(), 6u);
}

TEST_F(DisplayTest, LoopingDoesNotRestartClips) {
  const build::Id counter =
      movie.Define(build::Sprite().Script("trace('first');").ShowFrame().Script("stop();"));
  const build::ClipAction events{build::ClipAction::kLoad | build::ClipAction::kUnload, "trace('event');"};
  movie.Place(1, counter, {.actions = {events}}).ShowFrame(2);
  Start();
  player.RunFrames(7);
  EXPECT_THAT(player.traces, ElementsAre("event", "first"));
}

TEST_F(DisplayTest, ConstructorMaySeekOrRemoveTheClipThatIsBeingRewound) {
  for (const std::string mischief :
       {"gotoAndStop('/host:2'); gotoAndStop('/host:1');", "gotoAndStop('/:2');"}) {
    build::Movie hostile;
    const build::Id field = hostile.Define(build::EditText());
    const build::Id kept = hostile.Define(build::Sprite());
    const build::Id host = hostile.Define(
        build::Sprite().Place(1, field).Place(2, kept).ShowFrame().Remove(1).Script("stop();"));
    hostile.Place(1, host, {.name = "host"});
    hostile.Script(
        "stop(); _global.TextField = function () { if (_root.armed) { _root.armed = false; trace('in'); " +
        mischief + " } };");
    hostile.ShowFrame().Remove(1);
    ASSERT_TRUE(player.Load(hostile.Build()));
    player.RunFrames(2);
    player.traces.clear();
    player.SetVariableText(nullptr, "armed", "yes");
    player.gc.SetStress(GcStress::CollectAlways);
    At(1)->timeline->GotoFrameAndStop(0);
    player.gc.SetStress(GcStress::None);
    player.RunFrames();
    EXPECT_THAT(player.traces, ElementsAre("in"));
    player.ResetAll();
    EXPECT_EQ(display.clips.Size(), 1u);
  }
}

TEST_F(DisplayTest, ChildListFollowsRandomEdits) {
  Start();
  player.gc.SetStress(GcStress::MarkAlways);
  std::map<int, DisplayObject*> model;
  std::minstd_rand random(7);
  for (int step = 0; step < 2000; ++step) {
    const int depth = static_cast<int>(random() % 40);
    const int other = static_cast<int>(random() % 40);
    if (!model[depth]) {
      model[depth] = Place(depth, step % 2 ? box : clip);
    } else if (random() % 2) {
      ASSERT_TRUE(display.RemoveAtDepth(Stage(), depth));
      model[depth] = nullptr;
    } else {
      display.MoveChildDepth(Stage(), depth, other);
      std::swap(model[depth], model[other]);
    }
    ASSERT_EQ(At(other), model[other]);
  }
  std::vector<int> expected;
  for (const auto& [depth, object] : model) {
    if (object) expected.push_back(depth);
  }
  EXPECT_EQ(Depths(), expected);
}

TEST_F(DisplayTest, ClipListWalkSurvivesChanges) {
  for (int depth = 1; depth <= 6; ++depth) movie.Place(depth, clip);
  Start();
  std::vector<int> visited;
  display.clips.ForEach([&](Timeline& timeline) {
    visited.push_back(timeline.depth);
    if (timeline.depth != 6) return;
    for (const int depth : {6, 5, 3, 2}) display.RemoveAtDepth(Stage(), depth);
    Place(9, clip);
  });
  EXPECT_THAT(visited, ElementsAre(6, 4, 1, 0));
}

TEST_F(DisplayTest, DuplicatesWithinTheScriptDepths) {
  movie.Place(1, clip);
  Start();
  const ScriptValue name = player.InternInScope("copy");
  Timeline* source = At(1)->timeline;
  EXPECT_FALSE(player.PlaceAtDepth(source, name, -1, nullptr));
  EXPECT_FALSE(player.PlaceAtDepth(source, name, kMaxScriptDepth + 1, nullptr));
  EXPECT_FALSE(player.PlaceAtDepth(player.rootMovie, name, 5, nullptr));
  EXPECT_TRUE(player.PlaceAtDepth(source, name, kMaxScriptDepth, nullptr));
  EXPECT_THAT(Depths(), ElementsAre(1, kMaxScriptDepth));
}

TEST_F(DisplayTest, LoadedMovieTakesTheClipsPlace) {
  const build::ClipAction onLoad{build::ClipAction::kLoad, "trace('load');"};
  movie.Place(2, clip, {.name = "slot", .matrix = build::At(3, 4), .actions = {onLoad}});
  Start();
  Movie* loaded = player.LoadIntoClip(At(2)->timeline);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->displayObject, At(2));
  EXPECT_EQ(At(2)->Name().ToUtf8(), "slot");
  EXPECT_EQ(At(2)->matrix.ty, 80);
  EXPECT_TRUE(loaded->clipActions.HasRecords());
  EXPECT_FALSE(loaded->flags.loadDispatched);

  display.RemoveAtDepth(Stage(), 2);
  EXPECT_TRUE(loaded->IsDisposed());
  EXPECT_FALSE(player.LoadIntoClip(loaded));
}

TEST_F(DisplayTest, ConvertsPointsThroughTheParents) {
  const build::Id outer = movie.Define(build::Sprite().Place(1, clip, {.matrix = build::At(1, 2)}));
  movie.Place(1, outer, {.matrix = build::Scaled(2, 4, 10, 0)});
  Start();
  const DisplayObject& inner = *At(1)->FirstChild();
  EXPECT_EQ(player.LocalToGlobal(inner, {20, 20}), (Point{280, 240}));
  EXPECT_EQ(player.GlobalToLocal(inner, {280, 240}), (Point{20, 20}));
  EXPECT_EQ(player.LocalToGlobal(inner, {20, 20}, true), (Point{14, 12}));
}

TEST_F(DisplayTest, RotationReadsWithinHalfATurn) {
  movie.Place(1, clip);
  Start();
  for (const auto& [stored, read] : {std::pair{190, -170}, {-190, 170}, {180, 180}, {-180, -180}, {725, 5}}) {
    At(1)->scale.rotation = stored;
    EXPECT_EQ(player.GetGeometryProperty(*At(1), ClipProperty::Rotation)->AsNumber(), read);
  }
  EXPECT_FALSE(player.GetGeometryProperty(*At(1), ClipProperty::Url));
}

}  // namespace
}  // namespace lirra
