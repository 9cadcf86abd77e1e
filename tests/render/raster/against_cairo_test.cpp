#include <gtest/gtest.h>

#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

// Sixteen samples cannot match exact coverage on an edge, so a picture is judged by its mean difference and
// by how many pixels are far off.
void ExpectLikeCairo(const Scene& scene, double meanLimit) {
  constexpr int kFarOff = 100;
  const auto ours = DibBitmap::CreateForDisplay(scene.width, scene.height);
  const auto theirs = DibBitmap::CreateForDisplay(scene.width, scene.height);
  RasterContext context;
  DrawScene(scene, context, *ours);
  DrawSceneWithCairo(scene, *theirs);
  double total = 0;
  int farOff = 0;
  for (int y = 0; y < scene.height; ++y) {
    for (int x = 0; x < scene.width; ++x) {
      const int difference = LargestChannelDifference(ours->Row32(y)[x], theirs->Row32(y)[x]);
      total += difference;
      farOff += difference > kFarOff;
    }
  }
  EXPECT_LT(total / (scene.width * scene.height), meanLimit);
  EXPECT_LE(farOff, scene.width * scene.height / 1000);
}

TEST(AgainstCairo, TranslucentCurvedShapes) { ExpectLikeCairo(SceneMaker(300, 200).TranslucentBlobs(20), 1); }

TEST(AgainstCairo, CurvedStrokes) { ExpectLikeCairo(SceneMaker(300, 200).Strokes(20), 1); }

TEST(AgainstCairo, EachGradientTypeAndSpread) {
  for (const SceneShape& shape : SceneMaker(200, 200).Gradients(9).shapes)
    ExpectLikeCairo({200, 200, {shape}}, 1.5);
}

TEST(AgainstCairo, TurnedBitmapsTiledAndClamped) {
  for (SceneShape shape : SceneMaker(200, 200).Bitmaps(4).shapes) {
    shape.path = Box(0, 0, 800, 800);
    shape.placement.scale = 1;
    ExpectLikeCairo({200, 200, {shape}}, 2);
  }
}

TEST(AgainstCairo, CapsAndJoins) {
  for (int style = 0; style < 3; ++style) {
    const auto cap = static_cast<LineCap>(style);
    const LineStyleFlags line = {.join = static_cast<LineJoin>(style), .startCap = cap, .endCap = cap};
    const std::vector<Point> corners = {{70, 80}, {330, 100}, {310, 330}, {100, 290}};
    for (const bool closed : {false, true}) {
      ExpectLikeCairo({100, 100, {{Polygon(corners, closed), {0, 0, 0, 200}, 64, line}}}, 0.9);
    }
  }
}

}  // namespace
}  // namespace lirra::test
