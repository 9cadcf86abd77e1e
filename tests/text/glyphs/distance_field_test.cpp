#include <gtest/gtest.h>

#include <random>

#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/sample_outlines.h"

namespace lirra {
namespace {

// Knows nothing of cubics, trees or features: it measures to many short lines and counts their crossings.
class BruteForceField {
 public:
  BruteForceField(const GlyphOutline& outline, const GlyphFrame& frame) {
    Vec2 pen;
    for (const OutlineNode& node : outline.nodes) {
      const Vec2 start = pen;
      const bool curved = node.kind == OutlineNode::Kind::Curve;
      const int steps = curved ? 100 : 1;
      for (int i = 1; i <= steps; ++i) {
        const double t = 1.0 * i / steps;
        const Vec2 next =
            curved ? start * ((1 - t) * (1 - t)) + node.control * (2 * t * (1 - t)) + node.end * (t * t)
                   : node.end;
        if (node.kind != OutlineNode::Kind::Move)
          lines_.emplace_back(frame.ToUnitSquare(pen), frame.ToUnitSquare(next));
        pen = next;
      }
    }
  }

  double Distance(Vec2 point) const {
    double nearest = Box2::kFar;
    int winding = 0;
    for (const auto& [from, to] : lines_) {
      const Vec2 along = to - from;
      const double t = std::clamp((point - from).Dot(along) / along.SquaredLength(), 0.0, 1.0);
      nearest = std::min(nearest, (from + along * t - point).Length());
      const bool crosses = (from.y < point.y) != (to.y < point.y);
      if (crosses && from.x + along.x * (point.y - from.y) / along.y < point.x)
        winding += along.y > 0 ? 1 : -1;
    }
    return winding != 0 ? nearest : -nearest;
  }

  // Half of them close to an end of a line, which is where corners are.
  std::vector<Vec2> PointsNearOutline(double reach) const {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Vec2> points;
    for (int i = 0; i < 1500; ++i) {
      const auto& [from, to] = lines_[random() % lines_.size()];
      const Vec2 onOutline = from + (to - from) * (i % 2 ? unit(random) : 0);
      points.push_back(onOutline + Vec2{unit(random) - 0.5, unit(random) - 0.5} * (2 * reach));
    }
    return points;
  }

 private:
  std::vector<std::pair<Vec2, Vec2>> lines_;
};

struct FieldSample {
  const char* name;
  GlyphOutline outline;
};

std::vector<FieldSample> FieldSamples(bool reversed) {
  std::vector<FieldSample> samples{
      {"hook", {}}, {"ring", {}}, {"arrow", {}}, {"close bars", {}}, {"lens", {}}};
  AddPolygonContour(samples[0].outline, {{0, 0}, {0, 700}, {130, 700}, {130, 110}, {480, 110}, {480, 0}},
                    reversed);
  AddRoundedContour(samples[1].outline, {{0, 0}, {0, 700}, {600, 700}, {600, 0}}, reversed);
  AddRoundedContour(samples[1].outline, {{110, 90}, {110, 610}, {490, 610}, {490, 90}}, !reversed);
  AddPolygonContour(samples[2].outline, {{0, 0}, {310, 700}, {640, 20}, {300, 260}}, reversed);
  AddPolygonContour(samples[3].outline, {{0, 0}, {40, 700}, {130, 700}, {90, 0}}, reversed);
  AddPolygonContour(samples[3].outline, {{120, 0}, {160, 700}, {250, 700}, {210, 0}}, !reversed);
  const double bulge = reversed ? -300 : 300;
  samples[4].outline.nodes = {{OutlineNode::Kind::Move, {0, 0}},
                              {OutlineNode::Kind::Curve, {700, 0}, {350, bulge}},
                              {OutlineNode::Kind::Curve, {0, 0}, {350, -bulge}}};
  return samples;
}

TEST(DistanceField, AgreesWithBruteForceNearTheOutlineForEitherWinding) {
  struct Case {
    int level;
    double reach;
    double maxError;
  };
  // At level 4 that is a quarter of a cell, which the gap between the close bars is narrower than.
  for (const Case c : {Case{7, 0.002, 0.0005}, Case{4, 0.02, 0.015}}) {
    for (const bool reversed : {false, true}) {
      for (const FieldSample& sample : FieldSamples(reversed)) {
        const auto field = DistanceFieldGlyph::Build(sample.outline, c.level);
        const BruteForceField truth(sample.outline, field->Frame());
        double worst = 0;
        for (const Vec2 point : truth.PointsNearOutline(c.reach))
          worst = std::max(worst, std::abs(field->Distance(point) - truth.Distance(point)));
        EXPECT_LT(worst, c.maxError) << sample.name << " at level " << c.level
                                     << (reversed ? ", reversed" : "");
      }
    }
  }
}

// Without leaves for corners and creases, each of them would be split down to the finest level.
TEST(DistanceField, StaysSmallAroundCorners) {
  for (const bool reversed : {false, true}) {
    EXPECT_LT(DistanceFieldGlyph::Build(FieldSamples(reversed)[0].outline, 7)->ByteSize(), 2000u);
  }
}

TEST(DistanceField, CentersTheGlyphWithAMargin) {
  const GlyphFrame frame = GlyphFrame::Of(BarOutline(100, 800, 400));
  EXPECT_NEAR(frame.box.low.x, 0.2 / 1.4, 1e-9);
  EXPECT_NEAR(frame.box.high.x, 1.2 / 1.4, 1e-9);
  EXPECT_NEAR(frame.box.low.y, 0.45 / 1.4, 1e-9);
  EXPECT_NEAR(frame.box.high.y, 0.95 / 1.4, 1e-9);
}

TEST(DistanceField, NeedsASegment) {
  GlyphOutline outline;
  EXPECT_FALSE(DistanceFieldGlyph::Build(outline, 4));
  outline.nodes = {{OutlineNode::Kind::Move, {5, 5}},
                   {OutlineNode::Kind::Line, {5, 5}},
                   {OutlineNode::Kind::Move, {9, 9}}};
  EXPECT_FALSE(DistanceFieldGlyph::Build(outline, 4));
}

}  // namespace
}  // namespace lirra
