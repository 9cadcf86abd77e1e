#include <gtest/gtest.h>

#include "render/raster/agg_scene.h"
#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

// Sixteen samples cannot match exact coverage on an edge, so a picture is judged by its mean difference and
// by how many pixels are far off.
using DrawWithPeer = void (*)(const Scene&, DibBitmap&);

void ExpectLikePeer(const Scene& scene, double meanLimit, DrawWithPeer drawWithPeer) {
  constexpr int kFarOff = 100;
  const auto ours = DibBitmap::CreateForDisplay(scene.width, scene.height);
  const auto theirs = DibBitmap::CreateForDisplay(scene.width, scene.height);
  RasterContext context;
  DrawScene(scene, context, *ours);
  drawWithPeer(scene, *theirs);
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

void ExpectLikeCairo(const Scene& scene, double meanLimit) {
  ExpectLikePeer(scene, meanLimit, DrawSceneWithCairo);
}

// The scenes whose drawing is timed beside both peers, at a quarter of the area. They are dense with edges,
// where our samples on the tops of sub-scanlines and the peers' exact areas differ by up to an eighth of a
// pixel's coverage, so the mean difference is allowed to be larger; far-off pixels are held to the same
// bound.
TEST(AgainstPeers, TimedScenes) {
  struct Case {
    const char* name;
    Scene (SceneMaker::*make)(int);
    int count;
    double meanLimit;
  };
  const Case cases[] = {{"translucent shapes", &SceneMaker::TranslucentBlobs, 250, 2.5},
                        {"small rectangles", &SceneMaker::SmallRectangles, 5000, 5},
                        {"full-screen gradients", &SceneMaker::FullScreenGradients, 10, 2.5},
                        {"polylines", &SceneMaker::Polylines, 125, 2.5},
                        {"turned bitmaps", &SceneMaker::Bitmaps, 6, 1.5}};
  for (const Case& test : cases) {
    const Scene scene = (SceneMaker(640, 360).*test.make)(test.count);
    for (const DrawWithPeer peer : {DrawSceneWithCairo, DrawSceneWithAgg}) {
      SCOPED_TRACE(std::string(test.name) + (peer == DrawSceneWithCairo ? " against Cairo" : " against AGG"));
      ExpectLikePeer(scene, test.meanLimit, peer);
    }
  }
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
