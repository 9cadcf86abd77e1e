// A shape that is shown again under the same linear matrix draws from the records that it kept, and must
// draw exactly what reading its bytes gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "movie_builder/movie.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "render/shapes/shape_outline.h"
#include "support/stage_probe.h"

namespace lirra::build {
namespace {

// Curves, lines, two style blocks, a gradient and strokes of several kinds.
Shape Busy() {
  Shape shape;
  shape
      .With(Gradient{.type = Gradient::Type::Radial,
                     .matrix = GradientBox({0, 0, 60, 60}),
                     .stops = {{0, 0xFFCC00}, {255, Color(0x0033CC, 160)}},
                     .spread = Gradient::Spread::Reflect})
      .WithStroke({.width = 3.5, .fill = Color(0x993366), .endCap = Stroke::Cap::Square})
      .MoveTo(5, 5)
      .CurveTo(40, -10, 55, 30)
      .LineTo(30, 57.35)
      .CurveTo(0, 50, 5, 5);
  shape.NewStyles()
      .With(Color(0x22AA44, 200))
      .WithStroke({.width = 0, .fill = Color(0x000000)})
      .AddCircle(35, 30, 12.3)
      .With(Color(0x4466FF))
      .AddRectangle({44.1, 8.7, 62.5, 20.05});
  return shape;
}

struct Pose {
  Matrix matrix;
  std::optional<ColorTransform> colorTransform;
};

Picture Drawn(const Pose& pose, int version) {
  Movie movie({.version = version, .width = 160, .height = 120});
  movie.Place(1, movie.Define(Busy()), {.matrix = pose.matrix, .colorTransform = pose.colorTransform});
  TestPlayer player;
  player.Play(movie);
  return player.Capture();
}

TEST(KeptOutline, AMovedScaledOrRecolouredShapeDrawsAsIfReadAnew) {
  const ColorTransform faded{.redScale = 0.5, .alphaScale = 0.7, .blueOffset = 40};
  const std::vector<Pose> poses = {
      {At(3, 4)},
      {At(3.05, 4)},
      {At(17.55, 9.3)},
      {At(-20.15, 70.7)},
      {At(40, 30), faded},
      {Scaled(1.5, 0.75, 10, 10)},
      {Scaled(1.5, 0.75, 11.35, 12.6)},
      {Scaled(1.5, 0.75, 60, 50)},
      {At(41.25, 33.3)},
      {Rotated(30, 70, 20)},
      {Rotated(30, 71.1, 22.2), faded},
      {Rotated(30, 90.9, 40.45)},
  };
  for (const int version : {6, 8}) {
    Movie movie({.version = version, .width = 160, .height = 120});
    movie.Place(1, movie.Define(Busy()), {.matrix = poses[0].matrix});
    for (size_t i = 1; i < poses.size(); ++i) {
      movie.ShowFrame().Move(1, {.matrix = poses[i].matrix,
                                 .colorTransform = poses[i].colorTransform.value_or(ColorTransform{})});
    }
    TestPlayer player;
    player.Play(movie);
    const auto& shape = *ObjectAtDepth(player, 1).character->As<ShapeCharacter>();
    int replayed = 0;
    for (size_t i = 0; i < poses.size(); ++i) {
      if (i > 0) player.RunFrames(1);
      SCOPED_TRACE("version " + std::to_string(version) + ", frame " + std::to_string(i));
      const Picture picture = player.Capture();
      replayed += shape.outline && shape.outline->recorded;
      EXPECT_EQ(picture, Drawn(poses[i], version));
    }
    // Each linear matrix is kept from its second showing on.
    EXPECT_GE(replayed, 6);
  }
}

TEST(KeptOutline, AChangeOfQualityIsAChangeOfMatrix) {
  const auto showing = [](double x) {
    Movie movie({.width = 160, .height = 120});
    movie.Place(1, movie.Define(Busy()), {.matrix = At(x, 20.1)});
    return movie;
  };
  TestPlayer player;
  player.Play(showing(10.35));
  DisplayObject& object = ObjectAtDepth(player, 1);
  for (const QualityLevel quality :
       {QualityLevel::High, QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
    player.SetQuality(quality);
    for (int times = 0; times < 3; ++times) {
      object.matrix.tx += 7;
      object.Invalidate();
      TestPlayer fresh;
      fresh.Play(showing(object.matrix.tx / 20.0));
      fresh.SetQuality(quality);
      EXPECT_EQ(player.Capture(), fresh.Capture()) << static_cast<int>(quality) << " " << times;
    }
  }
}

TEST(KeptOutline, NeitherAShapeNorAllTogetherKeepMoreThanTheirShare) {
  std::vector<std::unique_ptr<ShapeOutline>> outlines;
  size_t kept = 0;
  bool full = false;
  while (!full && outlines.size() <= ShapeOutline::kMaxKeptSteps / ShapeOutline::kMaxSteps) {
    auto& outline = outlines.emplace_back(std::make_unique<ShapeOutline>());
    while (outline->steps.size() <= ShapeOutline::kMaxSteps && outline->Keep({})) ++kept;
    EXPECT_EQ(outline->steps.size(), std::min(outline->steps.size(), ShapeOutline::kMaxSteps));
    full = outline->steps.size() < ShapeOutline::kMaxSteps;
  }
  EXPECT_TRUE(full);
  EXPECT_LE(kept, ShapeOutline::kMaxKeptSteps);
  outlines.front().reset();
  EXPECT_TRUE(ShapeOutline().Keep({}));
}

}  // namespace
}  // namespace lirra::build
