#include <gtest/gtest.h>

#include "render/raster/canvas.h"

namespace lirra::test {
namespace {

EdgeList EdgesOf(const Curve& curve, const EdgeBuilder::Settings& settings = {}) {
  static RasterFill fill;
  EdgeList edges;
  EdgeBuilder builder(edges, settings);
  builder.SetFills(&fill);
  builder.AddCurve(curve);
  return edges;
}

EdgeList StrokeOf(const Path& path, int width, LineStyleFlags flags = {}, int factor = 4) {
  static RasterFill fill;
  return TraceShape({.path = path, .strokeWidth = width, .line = flags}, fill, factor);
}

Rect BoundsOf(const EdgeList& edges) {
  Rect bounds = Rect::Empty();
  for (const RasterEdge& edge : edges) bounds = Rect::Union(bounds, edge.ToCurve().Bounds());
  return bounds;
}

TEST(EdgeBuilder, EdgesRunDownwardsAndRememberTheirDirection) {
  const EdgeList edges = EdgesOf(Curve::MakeLine({0, 100}, {0, 10}));
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0].ToCurve(), Curve::MakeLine({0, 10}, {0, 100}));
  EXPECT_EQ(edges[0].direction, -1);
  EXPECT_TRUE(EdgesOf(Curve::MakeLine({0, 5}, {90, 5})).empty());
}

TEST(EdgeBuilder, CurvesAreCutUntilTheyCanBeStepped) {
  EXPECT_TRUE(EdgesOf(Curve::Make({0, 0}, {50, -2}, {100, 0})).empty());
  const EdgeList arch = EdgesOf(Curve::Make({0, 0}, {50, -40}, {100, 0}));
  ASSERT_EQ(arch.size(), 2u);
  EXPECT_EQ(arch[0].ToCurve(), Curve::Make({50, -20}, {25, -20}, {0, 0}));
  EXPECT_EQ(arch[0].direction + arch[1].direction, 0);

  for (const RasterEdge& edge : EdgesOf(Curve::Make({0, 600}, {90, 300}, {0, 0}))) {
    EXPECT_LE(edge.y1 - edge.y0, 256);
    EXPECT_EQ(edge.direction, -1);
  }
  const Curve wide = Curve::Make({0, 0}, {200, 90}, {400, 100});
  EXPECT_EQ(EdgesOf(wide, {.version = 7}).size(), 1u);
  EXPECT_EQ(EdgesOf(wide, {.version = 8}).size(), 2u);
}

TEST(EdgeBuilder, WhatLiesOutOfRangeKeepsItsEffectOnWhatIsInView) {
  const EdgeList left = EdgesOf(Curve::MakeLine({-20000, -20000}, {-20000, 30000}));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(BoundsOf(left), (Rect{-16320, -16320, -16320, 16319}));

  // A slope of 1 in 64 that enters the range through its top and leaves through its bottom.
  Canvas canvas(40, 1025);
  canvas.Add(Polygon({{-1000, -64000}, {1000, 64000}, {-900000, 64000}}), kBlack);
  const std::vector<Pixel> row = canvas.Row(1024);
  EXPECT_NEAR(std::count(row.begin(), row.end(), kBlack), 16, 1);
}

TEST(EdgeBuilder, GridPassesCollectBoundsForGradientsOnly) {
  RasterFill gradient;
  RasterFill solid;
  gradient.SetKind(FillKind::Gradient);
  EdgeList edges;
  EdgeBuilder builder(edges, {});
  builder.SetFills(&solid, &gradient);
  builder.boundsMatrix = Matrix::ScaleFloat(2, 2);
  builder.output = EdgeOutput::PlainBoundsOnly;
  builder.AddLine({1, 2}, {3, 4});
  builder.output = EdgeOutput::EdgesAndGridBounds;
  builder.AddLine({5, 6}, {7, 8});
  EXPECT_EQ(edges.size(), 1u);
  EXPECT_EQ(gradient.Bounds().plain, (Rect{2, 6, 4, 8}));
  EXPECT_EQ(gradient.Bounds().gridMapped, (Rect{10, 14, 12, 16}));
  EXPECT_TRUE(solid.Bounds().plain.IsEmpty());
}

TEST(Stroker, WidthsCapsAndSnapping) {
  const LineStyleFlags butt = {.startCap = LineCap::None, .endCap = LineCap::None};
  LineStyleFlags hinted = butt;
  hinted.pixelHinting = true;
  struct Case {
    const char* name;
    int width;
    LineStyleFlags flags;
    int factor;
    Rect bounds;
  };
  const Case kCases[] = {
      {"square end", 8, {.startCap = LineCap::None, .endCap = LineCap::Square}, 1, {20, 104, 45, 53}},
      {"square start", 8, {.startCap = LineCap::Square, .endCap = LineCap::None}, 1, {16, 100, 45, 53}},
      {"raised to a pixel, through pixel centers", 2, butt, 4, {20, 100, 48, 52}},
      {"two pixels, along a border", 8, butt, 4, {20, 100, 44, 52}},
      {"not whole pixels, left alone", 10, butt, 4, {20, 100, 44, 54}},
      {"hinted to one pixel", 7, hinted, 4, {22, 102, 48, 52}},
      {"hinted at factor 2", 5, hinted, 2, {20, 100, 48, 52}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(BoundsOf(StrokeOf(Polygon({{20, 49}, {100, 49}}, false), c.width, c.flags, c.factor)), c.bounds)
        << c.name;
  }
  EXPECT_TRUE(StrokeOf(Polygon({{5, 5}, {5, 5}}, false), 20).empty());
}

TEST(Stroker, ThinLinesAreOffsetByWholeSubPixels) {
  struct Case {
    Point to;
    int width;
    Rect bounds;
  };
  const Case kCases[] = {{{9, 0}, 1, {0, 9, 0, 1}},   {{-9, 0}, 1, {-9, 0, 0, 1}}, {{0, 9}, 1, {0, 1, 0, 9}},
                         {{0, -9}, 1, {0, 1, -9, 0}}, {{9, 0}, 2, {0, 9, -1, 1}},  {{9, 0}, 3, {0, 9, -1, 2}},
                         {{0, 9}, 3, {-2, 1, 0, 9}}};
  for (const Case& c : kCases)
    EXPECT_EQ(BoundsOf(StrokeOf(Polygon({{0, 0}, c.to}, false), c.width, {}, 1)), c.bounds);
}

TEST(Stroker, ASharpMiterIsCutAtItsLimit) {
  const LineStyleFlags miter = {.join = LineJoin::Miter};
  const auto reach = [&](int spread) {
    return BoundsOf(StrokeOf(Polygon({{0, -spread}, {1000, 0}, {0, spread}}, false), 200, miter)).xmax - 1000;
  };
  EXPECT_NEAR(reach(1000), 141, 1);
  EXPECT_NEAR(reach(87), 300, 2);
}

TEST(Stroker, AClosedPathIsJoinedUnlessItAsksForCaps) {
  LineStyleFlags flags = {.join = LineJoin::Miter, .startCap = LineCap::None, .endCap = LineCap::None};
  const Path diamond = Polygon({{0, 100}, {100, 0}, {200, 100}, {100, 200}});
  EXPECT_EQ(BoundsOf(StrokeOf(diamond, 40, flags)).xmin, -28);
  flags.notClosed = true;
  EXPECT_EQ(BoundsOf(StrokeOf(diamond, 40, flags)).xmin, -14);
}

TEST(Stroker, ALineThatCrossesItselfIsPaintedOnce) {
  Canvas canvas(41, 41);
  RasterFill& fill = canvas.NewFill(FillKind::Solid, 0x80000000);
  const Path loop = Polygon({{0, 0}, {40, 40}, {40, 0}, {0, 40}}, false);
  canvas.context.AddEdges(TraceShape({.path = loop, .strokeWidth = 8}, fill, 1), fill);
  EXPECT_EQ(canvas.Row(20)[20], 0x80000000);
}

TEST(Stroker, APrinterGetsTheCenterOfAPlainLine) {
  RasterFill fill;
  EdgeList edges;
  Stroker stroker(edges, {.vectorOutput = true});
  stroker.BeginPath(30, &fill);
  stroker.AddSegment(Curve::MakeLine({20000, 5}, {0, 5}));
  stroker.EndPath();
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0].ToCurve(), Curve::MakeLine({20000, 5}, {0, 5}));
  EXPECT_EQ(edges[0].strokeWidth, 30);
}

}  // namespace
}  // namespace lirra::test
