#include <gmock/gmock.h>

#include <random>
#include <vector>

#include "player/display/display.h"
#include "player/display/placement_record.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "support/stage_probe.h"

namespace lirra {
namespace {

class BlitRecordingPlayer : public TestPlayer {
 public:
  using TestPlayer::TestPlayer;
  void BlitToWindow(const DibBitmap&, const Rect& area) override { blits.push_back(area); }
  void FillBackground(const Rect& area, uint32_t) override { cleared.push_back(area); }

  std::vector<Rect> blits;
  std::vector<Rect> cleared;
};

build::Movie MovieWithJumpingBox() {
  build::Movie movie;
  movie.Place(1, movie.Define(build::Shape::Rectangle({0, 0, 10, 10}, 0xFF0000)), {.matrix = build::At(10, 10)});
  movie.ShowFrame().Move(1, {.matrix = build::At(70, 70)}).ShowFrame().ShowFrame();
  return movie;
}

TEST(Repaint, OnlyTheOldAndTheNewPlaceReachTheWindow) {
  BlitRecordingPlayer player;
  player.Play(MovieWithJumpingBox());
  player.RepaintDirtyRects();
  player.blits.clear();
  player.RunFrames(2);
  EXPECT_THAT(player.blits, testing::ElementsAre(Rect{8, 22, 8, 22}, Rect{68, 82, 68, 82}));
}

TEST(Repaint, AHostThatRefusesDrawingFillsTheAreaItself) {
  BlitRecordingPlayer player({.draw = false});
  player.Play(MovieWithJumpingBox());
  player.cleared.clear();
  player.RepaintRect(Rect{1, 2, 3, 4});
  EXPECT_THAT(player.cleared, testing::ElementsAre(Rect{1, 2, 3, 4}));
  EXPECT_TRUE(player.blits.empty());
}

TEST(Repaint, AHigherPriorityKeepsItsBackgroundAndNoneKeepsThePixels) {
  TestPlayer player;
  player.Play(MovieWithJumpingBox());
  Display& display = *player.display;
  display.SetBackground({1, 2, 3, 255}, 2);
  display.SetBackground({9, 9, 9, 255}, 2);
  display.ResetBackground();
  EXPECT_TRUE(Shows(player, {{50, 50, 0x010203}}));
  display.SetBackground({}, 3);
  player.RunFrames();
  EXPECT_TRUE(Shows(player, {{50, 50, 0x010203}, {15, 15, 0xFF0000}, {75, 75, 0xFF0000}}));
}

TEST(Repaint, TheFocusFrameAndTheRedrawOutlineLieInsideTheirRectangles) {
  TestPlayer player;
  player.Play(MovieWithJumpingBox());
  player.Capture();
  Display& display = *player.display;
  display.trackedButton.object = &ObjectAtDepth(player, 1);
  display.focusBounds = {40, 120, 40, 120};
  display.InvalidateFocusBounds(nullptr);
  player.view.showRedrawRegions = true;
  EXPECT_TRUE(Shows(player, {{7, 25, 0xFFFFFF}, {8, 25, 0xFF0000}, {9, 25, 0xFFFFFF}, {10, 25, 0xFFFF00}, {12, 25, 0xFFFF00},
                             {13, 25, 0xFFFFFF}, {25, 27, 0xFFFF00}, {25, 30, 0xFFFFFF}}));
}

// Changes a stage at random in every way that a timeline or a script can.
class StageShuffler {
 public:
  StageShuffler(TestPlayer& player, int version, unsigned seed) : player_(player), random_(seed) {
    using namespace build;
    build::Movie movie({.version = version, .width = 160, .height = 120});
    const Gradient ramp{.type = Gradient::Type::Radial, .matrix = GradientBox({-15, -15, 15, 15}), .stops = {{0, 0xFF8000}, {255, Color(0x0000FF, 60)}}};
    const Id tiles = movie.Define(Bitmap::FromColors(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}));
    const Id disc = movie.Define(Shape().With(ramp).AddCircle(0, 0, 15));
    const Id box = movie.Define(Shape().With(Color(0x20A040, 150)).WithStroke({.width = 0, .fill = 0x000000}).AddRectangle({0, 0, 30, 20}));
    const Id tiled = movie.Define(Shape::Rectangle({0, 0, 25, 25}, BitmapFill{.bitmap = tiles, .matrix = Scaled(4, 4), .repeats = true}));
    const Id group = movie.Define(Sprite().Place(1, box).Place(2, disc, {.matrix = At(20, 10)}));
    const Id framed = movie.Define(Sprite().Place(1, box).Place(2, movie.Define(Shape::Rectangle({6, 6, 24, 14}, 0x800080))));
    movie.ScaleGrid(framed, {6, 6, 24, 14});
    ids_ = {disc, box, tiled, group, framed, movie.Define(Sprite().Place(1, disc, {.clipDepth = 2}).Place(2, group))};
    player.Play(movie);
  }

  void Change() {
    DisplayObject& stage = *player_.rootMovie->displayObject;
    const int depth = Pick(kDepths);
    DisplayObject* object = stage.ChildAtDepth(depth);
    if (!object) return Place(stage, depth);
    if (object->FirstChild() && Pick(4) == 0) object = object->FirstChild();
    switch (Pick(8)) {
      case 0: return void(player_.display->RemoveObject(*object));
      case 1: return player_.display->MoveChildDepth(stage, depth, Pick(kDepths));
      case 2: return ChangeMask(*object, stage.ChildAtDepth(Pick(kDepths)));
      case 3: object->flags.visible = Pick(3) != 0; break;
      case 4: object->SetBlendMode(static_cast<BlendMode>(1 + Pick(14))); break;
      case 5: object->SetColorTransform({.alpha = {static_cast<int16_t>(Pick(300)), 0}}); break;
      default: object->matrix = AnyMatrix();
    }
    object->Invalidate();
  }

 private:
  static constexpr int kDepths = 12;

  int Pick(int count) { return static_cast<int>(random_() % count); }

  Matrix AnyMatrix() {
    const double scale = Pick(12) * 0.25;
    Matrix matrix = Matrix::Concat(Matrix::ScaleFloat(scale, scale), Matrix::RotationFloat(Pick(2) * Pick(360)));
    matrix.tx = Pick(3200);
    matrix.ty = Pick(2400);
    return player_.IsContentVersion8OrLater() ? matrix : matrix.AsFixed();
  }

  void Place(DisplayObject& stage, int depth) {
    PlacementRecord record;
    record.character = player_.rootMovie->FindCharacter(ids_[random_() % ids_.size()])->shared_from_this();
    record.depth = depth;
    record.matrix = AnyMatrix();
    if (Pick(8) == 0) record.clipDepth = static_cast<uint16_t>(depth + 1 + Pick(3));
    player_.display->PlaceObject(stage, record);
  }

  static void ChangeMask(DisplayObject& object, DisplayObject* mask) {
    if (DisplayObject* partner = object.Ext().maskLink) {
      for (DisplayObject* end : {&object, partner}) {
        end->SetMask(nullptr);
        end->flags.isMask = false;
        end->Invalidate();
      }
    } else if (mask && mask != &object && !mask->Ext().maskLink) {
      LinkMask(object, *mask);
    }
  }

  TestPlayer& player_;
  std::mt19937 random_;
  std::vector<build::Id> ids_;
};

TEST(Repaint, DirtyRectanglesGiveTheSamePixelsAsAFullRepaint) {
  for (const unsigned seed : {0, 1, 2, 3, 4, 5, 33, 35, 89, 90, 296}) {
    TestPlayer player;
    StageShuffler shuffler(player, seed % 2 == 0 ? 8 : 7, seed);
    player.SetQuality(static_cast<QualityLevel>(seed % 3));
    for (int round = 0; round < 60; ++round) {
      for (int change = 0; change < 5; ++change) {
        shuffler.Change();
        if (change != 1) player.RepaintDirtyRects();
      }
      ASSERT_TRUE(EqualsFullRepaint(player)) << "seed " << seed << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace lirra
