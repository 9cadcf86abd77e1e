#include <gtest/gtest.h>

#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

class ClipEvents : public testing::Test {
 protected:
  void Place(const std::string& clipActions, int version = 8) {
    player.PlayScript("#sprite S\nstop();\n#frame\n#label _over\n#end\n#place 1 S as clip\n" + clipActions,
                      version);
    clip = player.FindTarget(nullptr, "clip");
    player.TakeTrace();
  }

  std::string TraceOfEvent(ClipEvent event, const DispatchOptions& options = {}) {
    clip->clipActions.Dispatch(event, options);
    player.RunActions();
    return player.TakeTrace();
  }

  TestPlayer player;
  Timeline* clip = nullptr;
};

TEST_F(ClipEvents, SomeFireOnlyOnceInAFrame) {
  Place("#on data { trace('data'); }\n#on mouseDown, enterFrame { trace('often'); }");
  EXPECT_EQ(TraceOfEvent(ClipEvent::Data), "data\n");
  EXPECT_EQ(TraceOfEvent(ClipEvent::Data), "");
  for (const ClipEvent event :
       {ClipEvent::MouseDown, ClipEvent::MouseDown, ClipEvent::EnterFrame, ClipEvent::EnterFrame}) {
    EXPECT_EQ(TraceOfEvent(event), "often\n");
  }

  EXPECT_EQ(TraceOfEvent(ClipEvent::Data, {.deferred = true}), "");
  player.RunFrames();
  EXPECT_EQ(player.TakeTrace(), "data\noften\n");
}

TEST_F(ClipEvents, KeysAreToldApartAndMethodsNeedTheFocus) {
  Place(
      "#on keyPress 13 { trace('enter'); }\n#on keyPress 32 { trace('space'); }\n#on keyDown { "
      "trace('record'); }\n"
      "clip.onKeyDown = function () { trace('method'); };");
  EXPECT_EQ(TraceOfEvent(ClipEvent::KeyPress, {.keyCode = 32}), "space\n");
  EXPECT_EQ(TraceOfEvent(ClipEvent::KeyDown), "record\n");
  player.focus.object = clip->displayObject.Get();
  EXPECT_EQ(TraceOfEvent(ClipEvent::KeyDown), "record\nmethod\n");
}

TEST_F(ClipEvents, ButtonFramesAndMethodsCameWithVersion6) {
  const std::string handler = "clip.onRelease = function () { trace(this._currentframe); };";
  Place(handler, 6);
  EXPECT_EQ(TraceOfEvent(ClipEvent::Release), "2\n");
  Place(handler, 5);
  EXPECT_EQ(TraceOfEvent(ClipEvent::Release), "");
  EXPECT_EQ(clip->currentFrame, 0);
}

TEST_F(ClipEvents, RemovalCancelsAllButLoadAndUnload) {
  Place("#on mouseDown { trace('wrong'); }\n#on unload { trace('unload'); }");
  EXPECT_TRUE(player.SendToAllClips(ClipEvent::MouseDown, false));
  player.UnloadClip(clip, false);
  player.RunActions();
  EXPECT_EQ(player.TakeTrace(), "unload\n");
  EXPECT_TRUE(clip->IsDisposed());
}

TEST_F(ClipEvents, BlocksCanBeHeldBackAndReturned) {
  Place("#on mouseUp { trace('held'); }\n#place 2 S\n#on mouseUp { trace('other'); }");
  ActionList held;
  ActionList& normal = player.display->actions.normal;
  player.SendToAllClips(ClipEvent::MouseUp, false);
  normal.MoveTimelineBlocks(*clip, held);
  player.RunActions();
  EXPECT_EQ(player.TakeTrace(), "other\n");

  player.SendToAllClips(ClipEvent::MouseUp, false);
  normal.MoveInFront(held);
  player.RunActions();
  EXPECT_EQ(player.TakeTrace(), "held\nother\nheld\n");
}

// A key-press record holds its key code, so one of length 0 is corrupt: reading on would take the key from
// the record after it.
TEST(ClipActionRecords, KeyPressRecordWithoutItsKeyEndsTheList) {
  build::Writer place;
  place.U8(0x82).U16(1).U16(1).U16(0).U32(0x20010);
  place.U32(0x20000).U32(0);
  const uint8_t traceHit[] = {0x96, 5, 0, 0, 'h', 'i', 't', 0, 0x26, 0};
  place.U32(0x10).U32(sizeof traceHit).Append(traceHit).U32(0);
  build::Movie movie;
  movie.Define(build::Sprite());
  movie.Raw(TagCode::Place26, place.Data());
  TestPlayer player;
  player.Play(movie);
  const DisplayObject* placed = player.rootMovie->displayObject->ChildAtDepth(1);
  ASSERT_TRUE(placed && placed->timeline);
  Timeline* clip = placed->timeline;

  EXPECT_FALSE(clip->clipActions.Dispatch(ClipEvent::KeyPress, {.keyCode = 0x10}));
  EXPECT_FALSE(clip->clipActions.Dispatch(ClipEvent::MouseDown));
  player.RunActions();
  EXPECT_EQ(player.TakeTrace(), "");
}

TEST(ActionLists, AbortEndsScriptsOnlyUntilTheNextMovie) {
  TestPlayer player;
  player.PlayScript("function f() { f(); }\nf();\n#frame\ntrace('later frame');");
  player.RunFrames(2);
  EXPECT_EQ(player.TakeTrace(), "");
  EXPECT_NE(player.TakeWarnings().find("Stack overflow"), std::string::npos);

  player.PlayScript("trace('next movie');");
  EXPECT_EQ(player.TakeTrace(), "next movie\n");
}

}  // namespace
}  // namespace lirra
