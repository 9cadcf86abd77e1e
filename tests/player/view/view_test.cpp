#include <gmock/gmock.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/view/stage_matrix.h"
#include "render/raster/raster_context.h"

namespace lirra {
namespace {

constexpr Rect kStageTwips{0, 11000, 0, 8000};

TEST(StageFit, ScalesAndAlignsInBothForms) {
  const Rect wide{0, 1100, 0, 400};
  const struct {
    StageFit fit;
    StageAlignment alignment;
    double a, d;
    Point shift;
  } cases[] = {
      {{kStageTwips, {0, 550, 0, 400}, 4, ScaleMode::ShowAll}, {}, 0.2, 0.2, {0, 0}},
      {{kStageTwips, wide, 4, ScaleMode::ShowAll}, {}, 0.2, 0.2, {1100, 0}},
      {{kStageTwips, wide, 4, ScaleMode::ShowAll}, {.right = true}, 0.2, 0.2, {2200, 0}},
      {{kStageTwips, wide, 4, ScaleMode::ShowAll}, {.left = true, .right = true}, 0.2, 0.2, {0, 0}},
      {{kStageTwips, wide, 4, ScaleMode::NoBorder}, {}, 0.4, 0.4, {0, -800}},
      {{kStageTwips, wide, 4, ScaleMode::NoBorder}, {.bottom = true}, 0.4, 0.4, {0, -1600}},
      {{kStageTwips, wide, 4, ScaleMode::ExactFit}, {}, 0.4, 0.2, {0, 0}},
      {{kStageTwips, {0, 50, 0, 50}, 2, ScaleMode::NoScale}, {.top = true}, 0.1, 0.1, {-500, 0}},
      {{kStageTwips, {0, 553, 0, 400}, 4, ScaleMode::ShowAll}, {}, 0.2, 0.2, {4, 0}},
      {{kStageTwips, {0, 553, 0, 400}, 1, ScaleMode::ShowAll}, {}, 0.05, 0.05, {1, 0}},
      {{kStageTwips, {0, 0, 0, 400}, 4, ScaleMode::ShowAll}, {}, 0.2, 0.2, {0, 0}},
      {{kStageTwips, Rect::Empty(), 1, ScaleMode::ShowAll}, {}, 0.05, 0.05, {0, 0}},
      {{{0, 10, 0, 10}, {0, 32, 0, 64}, 1, ScaleMode::ExactFit}, {.left = true, .top = true}, 2, 4, {0, 0}},
  };
  for (const auto& test : cases) {
    for (const int version : {7, 8}) {
      SCOPED_TRACE(::testing::Message() << "case " << &test - cases << ", version " << version);
      StageFit fit = test.fit;
      fit.version = version;
      const Matrix matrix = fit.Aligned(test.alignment);
      EXPECT_EQ(matrix.isFloat, version == 8);
      EXPECT_NEAR(matrix.GetA(), test.a, 2e-5);
      EXPECT_NEAR(matrix.GetD(), test.d, 2e-5);
      EXPECT_EQ(matrix.tx, test.shift.x);
      EXPECT_EQ(matrix.ty, test.shift.y);
    }
  }
}

class ViewTest : public ::testing::Test {
 protected:
  void Start(int version = 8, const char* script = "") {
    build::Movie movie({.version = version, .width = 550, .height = 400});
    const build::Id clip = movie.Define(build::Sprite());
    movie.Place(1, clip, {.matrix = build::Scaled(2, 2, 50, 0)}).Script(script).ShowFrame().Script("stop();");
    ASSERT_TRUE(player.Load(movie.Build()));
    player.RunFrames();
  }

  HeadlessPlayer player;
  Display& display = *player.display;
};

TEST_F(ViewTest, ZoomsInsideTheMovieAndOutAgain) {
  Start();
  const Matrix plain = display.rootState.matrix;
  player.ZoomAtPoint(kZoomInFactor);
  EXPECT_EQ(player.view.zoomRect, (Rect{2750, 8250, 2000, 6000}));
  EXPECT_NEAR(display.GetScale().x, 2, 1e-6);
  player.ZoomAtPoint(kZoomOutFactor);
  EXPECT_TRUE(player.view.zoomRect.IsEmpty());
  EXPECT_EQ(display.rootState.matrix, plain);

  player.ZoomAtPoint(kZoomInFactor, Point{550, 0});
  EXPECT_EQ(player.view.zoomRect, (Rect{5500, 11000, 0, 4000}));
  for (int i = 0; i < 8; ++i) player.ZoomAtPoint(kZoomInFactor);
  EXPECT_NEAR(display.GetScale().x, kTwipsPerPixel, 1e-6);
  player.ViewActualSize();
  EXPECT_NEAR(display.GetScale().x, 1, 1e-6);
}

TEST_F(ViewTest, QualityChoosesTheFactorAndSmoothing) {
  const struct {
    int version;
    const char* name;
    int factor;
    bool smooth, best, automatic;
  } cases[] = {
      {8, "low", 1, false, false, false}, {8, "AutoMedium", 2, true, false, true}, {8, "best", 4, true, true, false},
      {7, "HIGH", 4, false, false, false}, {7, "BEST", 4, true, false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Start(test.version);
    player.SetQualityByName(test.name);
    player.SetQualityByName("unknown");
    EXPECT_EQ(display.raster->Factor(), test.factor);
    EXPECT_EQ(display.raster->smoothBitmaps, test.smooth);
    EXPECT_EQ(display.raster->bestQuality, test.best);
    EXPECT_EQ(player.view.automaticQuality, test.automatic);
  }
}

TEST_F(ViewTest, OnlyAnUnscaledStageFollowsTheWindow) {
  Start(8, "_global.Stage = {broadcastMessage: function (event) { trace(event); }, _listeners: [1]};");
  player.SetWindowSize({300, 200});
  EXPECT_EQ(player.view.stageWidth, 550);
  EXPECT_THAT(player.traces, ::testing::IsEmpty());

  player.ViewActualSize();
  player.SetWindowSize({300, 200});
  player.SetWindowSize({301, 200});
  EXPECT_EQ(player.view.stageWidth, 301);
  EXPECT_THAT(player.traces, ::testing::ElementsAre("onResize", "onResize"));
}

TEST_F(ViewTest, PrintAreaLandsOnThePageOrigin) {
  Start();
  const DisplayObject& clip = *player.rootMovie->displayObject->FirstChild();
  display.ComputeViewMatrix(clip, {100, 300, 40, 140}, {0, 800, 0, 800}, QualityLevel::Low);
  EXPECT_EQ(player.LocalToGlobal(clip, {100, 40}, true), (Point{0, 0}));
  EXPECT_EQ(player.LocalToGlobal(clip, {300, 140}, true), (Point{800, 400}));
}

}  // namespace
}  // namespace lirra
