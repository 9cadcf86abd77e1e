#include "player/input/input_fixture.h"

namespace lirra {
namespace {

class MouseTest : public InputTest {
 protected:
  Point PositionOf(std::string_view name) { return {Find(name)->matrix.tx, Find(name)->matrix.ty}; }
};

TEST_F(MouseTest, ClipsHearFirstThenListenersThenButtons) {
  AddButton("a", 10, 10);
  Start(R"(
      function tracer(text) { return function () { trace(text); }; }
      var listener = {};
      for (var name in {onMouseMove: 1, onMouseDown: 1, onMouseUp: 1}) {
        this[name] = tracer("clip");
        listener[name] = tracer(name);
      }
      Mouse.addListener(listener);)");
  player.ReleaseMouse();
  player.Click(15, 15);
  player.MoveMouse(15, 15);
  EXPECT_EQ(Events(), "clip onMouseMove a.over clip onMouseDown a.press clip onMouseUp a.release");
  player.MoveMouse(300, 15);
  EXPECT_EQ(Events(), "onMouseMove a.out");

  player.waitingForScriptThread = true;
  player.Click(15, 15);
  player.waitingForScriptThread = false;
  EXPECT_EQ(Events(), "");
}

TEST_F(MouseTest, WheelNamesTheClipUnderThePointer) {
  AddClip("a", 10, 10);
  Start("Mouse.addListener({onMouseWheel: function (lines, clip) { trace(lines + ':' + clip); }});");
  player.OnMouseWheel(-3, {15, 15});
  player.OnMouseWheel(1, {90, 90});
  EXPECT_EQ(Events(), "-3:_level0.a 1:undefined");
}

TEST_F(MouseTest, DraggedClipKeepsItsOffsetAndNamesItsDropTarget) {
  AddClip("target", 100, 10);
  AddClip("a", 10, 10);
  Start("onMouseUp = function () { __StopDrag(); trace(a._droptarget); };");
  player.MoveMouse(15, 15);
  player.PressMouse();
  player.StartDrag(Find("a")->timeline, false, std::nullopt);
  player.MoveMouse(105, 20);
  EXPECT_EQ(PositionOf("a"), (Point{2000, 300}));
  player.ReleaseMouse();
  player.MoveMouse(50, 50);
  EXPECT_EQ(PositionOf("a"), (Point{2000, 300}));
  EXPECT_EQ(Events(), "/target");
}

TEST_F(MouseTest, LockedClipJumpsUnderThePointerWithTheNextFrame) {
  AddClip("a", 10, 10);
  Start("_xscale = _yscale = 200;");
  player.MoveMouse(60, 40);
  player.StartDrag(Find("a")->timeline, true, std::nullopt);
  player.RunFrames();
  EXPECT_EQ(PositionOf("a"), (Point{600, 400}));
}

TEST_F(MouseTest, LimitsHoldTheClipAndKeepItPressed) {
  AddClip("a", 10, 10, R"(
      onPress = function () { __StartDrag(100, 50, 0, 0, 1, 0, ""); };
      onDragOut = function () { trace("dragOut"); };)");
  Start();
  player.MoveMouse(15, 15);
  player.PressMouse();
  player.MoveMouse(190, 95);
  EXPECT_EQ(PositionOf("a"), (Point{2000, 1000}));
  player.MoveMouse(0, 30);
  EXPECT_EQ(PositionOf("a"), (Point{0, 500}));
  EXPECT_EQ(Events(), "");
}

TEST_F(MouseTest, ZoomedViewPansUpToTheEdgeOfTheMovie) {
  Start();
  player.ZoomAtPoint(kZoomInFactor);
  ASSERT_EQ(player.view.zoomRect, (Rect{1000, 3000, 500, 1500}));
  player.MoveMouse(100, 50);
  player.PressMouse();
  player.MoveMouse(80, 50);
  EXPECT_EQ(player.view.zoomRect, (Rect{1200, 3200, 500, 1500}));
  player.MoveMouse(80, 190);
  player.ReleaseMouse();
  player.MoveMouse(10, 10);
  EXPECT_EQ(player.view.zoomRect, (Rect{1200, 3200, 0, 1000}));
  EXPECT_EQ(player.UpdateCursor(), CursorKind::PanHand);
}

TEST_F(MouseTest, CursorFollowsWhatIsUnderThePointer) {
  AddButton("a", 10, 10);
  AddButton("b", 50, 10);
  Start("b.useHandCursor = false;");
  player.MoveMouse(15, 15);
  EXPECT_EQ(player.mouse.cursor, CursorKind::Hand);
  EXPECT_TRUE(player.ShowMouse(false));
  EXPECT_EQ(player.mouse.cursor, CursorKind::Blank);
  EXPECT_FALSE(player.ShowMouse(true));
  player.MoveMouse(55, 15);
  EXPECT_EQ(player.mouse.cursor, CursorKind::Arrow);
}

}  // namespace
}  // namespace lirra
