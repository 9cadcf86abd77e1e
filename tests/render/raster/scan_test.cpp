#include <gtest/gtest.h>

#include "render/raster/blend_stack.h"
#include "render/raster/canvas.h"
#include "render/raster/glyph_run_list.h"

namespace lirra::test {
namespace {

using testing::ElementsAre;

TEST(Scan, AnEdgeInsideAPixelGivesItsShareOfTheColor) {
  const std::pair<int, Pixel> kCases[] = {{4, Gray(127)}, {2, Gray(127)}, {1, kWhite}};
  for (const auto& [factor, shared] : kCases) {
    Canvas canvas(3, 1, factor);
    canvas.Add(canvas.Whole(), kWhite);
    canvas.Add(Box(0, 0, factor * 3 / 2, factor), kBlack);
    EXPECT_THAT(canvas.Row(), ElementsAre(kBlack, shared, kWhite)) << factor;
  }
}

TEST(Scan, UncoveredPixelsAreKeptAndPartlyCoveredOnesComposited) {
  for (const bool valid : {true, false}) {
    Canvas canvas(3, 1, 4);
    std::fill_n(canvas.bitmap->Row32(0), 3, 0xFF0000FF);
    canvas.context.targetValid = valid;
    canvas.Add(Box(0, 0, 6, 4), 0xFFFF0000);
    EXPECT_THAT(canvas.Row(), ElementsAre(0xFFFF0000, valid ? 0xFF7F0080 : 0x7FFF8080, 0xFF0000FF));
  }
}

// Works out every sub-pixel by itself, from the slopes of the sides.
Pixel SupersampledColor(const std::vector<SceneShape>& shapes, int factor, int pixelX, int pixelY) {
  WidePixel sum = 0;
  for (int i = 0; i < factor * factor; ++i) {
    const Point at = {pixelX * factor + i % factor, pixelY * factor + i / factor};
    Pixel color = kWhite;
    for (const SceneShape& shape : shapes) {
      bool inside = false;
      for (Curve side : shape.path) {
        if (side.anchor0.y > side.anchor1.y) side = side.Reversed();
        if (at.y < side.anchor0.y || at.y >= side.anchor1.y) continue;
        const Point run = side.anchor1 - side.anchor0;
        inside ^=
            side.anchor0.x + (((at.y - side.anchor0.y) * (run.x * 65536 / run.y) + 32768) >> 16) <= at.x;
      }
      const auto [red, green, blue, alpha] = shape.color;
      if (inside) color = AlphaOver(Premultiply(red, green, blue, alpha), color);
    }
    sum += Widen(color);
  }
  return Narrow(sum, factor == 4 ? 4 : factor == 2 ? 2 : 0);
}

// The two formats take different ways from sub-scanlines to pixels.
TEST(Scan, OverlappingPolygonsEqualTheMeanOfTheirSubPixels) {
  constexpr int kSide = 40;
  for (const int factor : {1, 2, 4}) {
    SceneMaker random(kSide, kSide);
    const auto corner = [&] {
      return Point{random.Between(-10, 50 * factor), random.Between(-10, 50 * factor)};
    };
    std::vector<SceneShape> shapes;
    for (int i = 0; i < 20; ++i) {
      shapes.push_back(
          {Polygon({corner(), corner(), corner(), corner(), corner()}), random.Color(i % 4 ? 100 : 255)});
    }
    for (const PixelFormat format : {PixelFormat::Rgb32, PixelFormat::Rgb24}) {
      Canvas canvas(kSide, kSide, factor, format);
      canvas.Add(canvas.Whole(), kWhite);
      for (const SceneShape& shape : shapes) canvas.Add(shape.path, shape.color.ToPixel());
      canvas.context.Paint();
      for (int i = 0; i < kSide * kSide; ++i) {
        const uint8_t* bytes = canvas.bitmap->PixelAddress(i % kSide, i / kSide);
        ASSERT_EQ(MakePixel(bytes[2], bytes[1], bytes[0]),
                  SupersampledColor(shapes, factor, i % kSide, i / kSide))
            << "factor " << factor << ", pixel " << i;
      }
    }
  }
}

// Where an edge crosses each of its sub-scanlines, worked out afresh. A curve takes forward differences of
// 2^-24 pixel, two steps to a sub-scanline, until it gets as far down as the sub-scanline; without
// anti-aliasing the crossing is then interpolated back along the last stretch.
std::vector<int> CrossingsOf(const RasterEdge& edge, bool interpolates) {
  std::vector<int> crossings = {edge.x0};
  int32_t x = edge.x0 << 16;
  int32_t y = edge.y0 << 16;
  if (edge.isLine) {
    const int32_t slope = (edge.x1 - edge.x0) * 65536 / (edge.y1 - edge.y0);
    while (std::ssize(crossings) < edge.y1 - edge.y0) crossings.push_back(((x += slope) + 32768) >> 16);
    return crossings;
  }
  int steps = 2 * (edge.y1 - edge.y0);
  const int64_t step = 0x1000000 / steps;
  const int64_t stepSquared = (step * step + (1 << 23)) >> 24;
  int64_t dx = (edge.cx - edge.x0) * step * 2;
  int64_t dy = (edge.cy - edge.y0) * step * 2;
  const int64_t ddx = (edge.x1 - 2 * edge.cx + edge.x0) * stepSquared * 2;
  const int64_t ddy = (edge.y1 - 2 * edge.cy + edge.y0) * stepSquared * 2;
  for (int row = edge.y0 + 1; row < edge.y1; ++row) {
    const int32_t fromX = x;
    const int32_t fromY = y;
    for (; y < row << 16 && steps-- >= 0; dx += ddx, dy += ddy) {
      x += static_cast<int32_t>(dx >> 8);
      y += static_cast<int32_t>(dy >> 8);
    }
    int32_t back = 0;
    if (interpolates && y != fromY) {
      const int64_t along = int64_t{(row << 16) - y} * (x - fromX);
      back = Fixed::Div(static_cast<int32_t>((along >> 16) + (along >> 15 & 1)), y - fromY);
    }
    crossings.push_back((x + back + 32768) >> 16);
  }
  return crossings;
}

TEST(Scan, CurvesCrossTheirSubScanlinesWhereTheirStepsReach) {
  constexpr int kSide = 30;
  SceneMaker random(kSide, kSide);
  for (const int factor : {1, 2, 4}) {
    const int subPixels = kSide * factor;
    const auto point = [&] {
      return Point{random.Between(-5, subPixels + 5), random.Between(-5, subPixels + 5)};
    };
    for (int shape = 0; shape < 10; ++shape) {
      Canvas canvas(kSide, kSide, factor);
      canvas.Add(canvas.Whole(), kWhite);
      RasterFill& fill = canvas.NewFill(FillKind::Solid);
      EdgeList edges;
      EdgeBuilder builder(edges, {});
      builder.SetFills(&fill, nullptr, EdgeRule::EvenOdd);
      const Point start = point();
      Point at = start;
      for (int side = 0; side < 4; ++side) {
        const Point next = side == 3 ? start : point();
        builder.AddCurve(Curve::Make(at, point(), next));
        at = next;
      }
      canvas.context.AddEdges(edges, fill);
      canvas.context.Paint();

      // A sub-pixel is inside when an odd number of crossings lie on it or to its left.
      std::vector<std::vector<int>> crossings(subPixels);
      for (const RasterEdge& edge : edges) {
        if (edge.y0 >= edge.y1) continue;
        const std::vector<int> xs = CrossingsOf(edge, factor == 1);
        for (int y = std::max<int>(edge.y0, 0); y < std::min<int>(edge.y1, subPixels); ++y)
          crossings[y].push_back(xs[y - edge.y0]);
      }
      for (int i = 0; i < kSide * kSide; ++i) {
        int covered = 0;
        for (int j = 0; j < factor * factor; ++j) {
          const int x = i % kSide * factor + j % factor;
          const auto& row = crossings[i / kSide * factor + j / factor];
          covered += std::count_if(row.begin(), row.end(), [x](int crossing) { return crossing <= x; }) & 1;
        }
        const Pixel expected =
            Narrow(Widen(kWhite) * (factor * factor - covered) + Widen(kBlack) * covered, 2 * (factor / 2));
        ASSERT_EQ(canvas.bitmap->Row32(i / kSide)[i % kSide], expected)
            << "factor " << factor << ", shape " << shape << ", pixel " << i;
      }
    }
  }
}

TEST(Scan, RepaintingARectangleGivesThePixelsOfAFullPaintAndNoOthers) {
  for (const int factor : {1, 4}) {
    const Scene scene = SceneMaker(30 * factor, 30 * factor).TranslucentBlobs(6);
    const Rect dirty = {37, 70, 51, 90};
    Canvas whole(120, 120, factor);
    Canvas part(120, 120, factor);
    part.context.Attach(*part.bitmap, &dirty);
    for (Canvas* canvas : {&whole, &part}) {
      canvas->Add(Box(0, 0, 480, 480), kWhite);
      for (const SceneShape& shape : scene.shapes) canvas->Add(shape.path, shape.color.ToPixel());
    }
    for (int y = 0; y < 120; ++y) {
      std::vector<Pixel> expected = whole.Row(y);
      for (int x = 0; x < 120; ++x) {
        if (x < dirty.xmin || x >= dirty.xmax || y < dirty.ymin || y >= dirty.ymax) expected[x] = 0;
      }
      ASSERT_EQ(part.Row(y), expected) << "factor " << factor << ", row " << y;
    }
  }
}

// Painting leaves the edges of the pass in place, so a second paint draws them together with any added since.
TEST(Scan, EdgesAddedAfterAPaintAreDrawnByTheNext) {
  Canvas canvas(4, 1, 4);
  canvas.Add(Box(0, 0, 4, 4), kBlack);
  canvas.context.Paint();
  canvas.Add(Box(8, 0, 12, 4), kBlack);
  canvas.context.Paint();
  EXPECT_THAT(std::vector<Pixel>(canvas.bitmap->Row32(0), canvas.bitmap->Row32(0) + 4),
              ElementsAre(kBlack, 0, kBlack, 0));
}

TEST(Scan, RulesDecideWhatIsInside) {
  const std::pair<EdgeRule, Pixel> kCases[] = {{EdgeRule::EvenOdd, 0}, {EdgeRule::NonZero, kBlack}};
  for (const auto& [rule, overlap] : kCases) {
    Canvas canvas(3, 1);
    RasterFill& fill = canvas.NewFill(FillKind::Solid);
    EdgeList edges;
    EdgeBuilder builder(edges, {});
    builder.SetFills(&fill, nullptr, rule);
    // More turns than a byte can count.
    for (int i = 0; i < 256; ++i) {
      for (const Curve& side : i == 0 ? Box(0, 0, 3, 1) : Box(1, 0, 2, 1)) builder.AddCurve(side);
    }
    canvas.context.AddEdges(edges, fill);
    EXPECT_THAT(canvas.Row(), ElementsAre(kBlack, overlap, kBlack));
  }
}

// One that runs across, which has no slope, comes to nothing, as does one that ends where it begins.
TEST(Scan, EdgesWithoutHeightAreLeftOut) {
  for (const int factor : {1, 4}) {
    Canvas canvas(4, 2, factor);
    RasterFill& fill = canvas.NewFill(FillKind::Solid);
    const auto line = [&](int x0, int y0, int x1, int y1) {
      const auto at = [factor](int pixels) { return static_cast<int16_t>(pixels * factor); };
      RasterEdge edge = {.fill0 = &fill, .x0 = at(x0), .y0 = at(y0), .x1 = at(x1), .y1 = at(y1)};
      edge.cx = edge.x0;
      edge.cy = edge.y0;
      edge.isLine = true;
      edge.rule = EdgeRule::EvenOdd;
      edge.direction = 1;
      return edge;
    };
    const RasterEdge edges[] = {line(1, 0, 1, 2), line(0, 1, 3, 1), line(2, 1, 2, 1), line(3, 0, 3, 2)};
    canvas.context.AddEdges(edges, fill);
    for (const int y : {0, 1}) EXPECT_THAT(canvas.Row(y), ElementsAre(0, kBlack, kBlack, 0)) << factor;
  }
}

TEST(Scan, ASharedEdgeLeavesNoSeam) {
  Canvas canvas(3, 1, 4);
  FillList fills;
  AddFill(fills, &canvas.context, 0).SetColor({255, 0, 0, 255});
  AddFill(fills, &canvas.context, 1).SetColor({0, 0, 255, 255});
  EdgeList edges;
  EdgeBuilder builder(edges, {});
  RasterFill* const kSides[] = {nullptr, fills[0].get(), fills[1].get(), nullptr};
  for (int i = 0; i < 3; ++i) {
    builder.SetFills(kSides[i], kSides[i + 1]);
    builder.AddLine({6 * i, 0}, {6 * i, 4});
  }
  canvas.context.AddEdges(edges, fills);
  EXPECT_THAT(canvas.Row(), ElementsAre(0xFFFF0000, 0xFF7F007F, 0xFF0000FF));
}

TEST(Scan, OnlyTheTopAndTheDeepestOfTooManyFillsArePainted) {
  struct Case {
    int factor, version, depth;
  };
  for (const auto& [factor, version, depth] : {Case{4, 7, 12}, Case{4, 8, 24}, Case{1, 8, 255}}) {
    for (const int above : {depth - 2, depth - 1}) {
      Canvas canvas(1, 1, factor, PixelFormat::Rgb32, version);
      canvas.Add(canvas.Whole(), kBlack);
      canvas.Add(canvas.Whole(), 0xFEFF0000);
      for (int i = 0; i < above; ++i) canvas.Add(canvas.Whole(), 0x01000000);
      EXPECT_EQ(RedOf(canvas.Row()[0]), above == depth - 2 ? 254 - above : 0) << depth;
    }
  }
}

TEST(Scan, LayersKeepTheirOrderPastSixteenBits) {
  Canvas canvas(1, 1);
  for (int i = 0; i < 0xFFFE; ++i) canvas.context.StampLayer(nullptr);
  for (const Pixel color : {kBlack, kBlack, kWhite}) canvas.Add(canvas.Whole(), color);
  EXPECT_THAT(canvas.Row(), ElementsAre(kWhite));
}

TEST(Scan, EdgesThatAllCrossAtOnceStayInOrder) {
  constexpr int kCount = 200;
  Canvas canvas(2 * kCount, 2);
  for (int i = 0; i < kCount; ++i) {
    const int top = 2 * i;
    const int bottom = top + 2 * (2 * (kCount - 1 - i) - top);
    canvas.Add(Polygon({{top, 0}, {top + 1, 0}, {bottom + 1, 2}, {bottom, 2}}), Gray(i));
  }
  const std::vector<Pixel> row = canvas.Row(1);
  for (int x = 0; x < 2 * kCount; ++x) ASSERT_EQ(row[x], x % 2 ? 0 : Gray(kCount - 1 - x / 2)) << x;
}

TEST(Scan, AWideShallowCurveDoesNotOverflow) {
  Canvas canvas(3000, 8);
  RasterFill& fill = canvas.NewFill(FillKind::Solid);
  EdgeList edges;
  EdgeBuilder builder(edges, {.version = 7});
  builder.SetFills(&fill);
  builder.AddCurve(Curve::Make({0, 0}, {2400, 4}, {3000, 8}));
  builder.AddLine({3000, 8}, {0, 8});
  builder.AddLine({0, 8}, {0, 0});
  canvas.context.AddEdges(edges, fill);
  const std::vector<Pixel> middle = canvas.Row(4);
  EXPECT_NEAR(std::count(middle.begin(), middle.end(), kBlack), 1950, 60);
}

TEST(Scan, AFillShowsOnlyInsideItsWholeChainOfClips) {
  for (const int factor : {1, 4}) {
    Canvas canvas(5, 1, factor);
    const auto columns = [factor](int from, int to) { return Box(from * factor, 0, to * factor, factor); };
    canvas.Add(canvas.Whole(), kWhite);
    RasterFill& outer = canvas.Add(columns(1, 4), canvas.NewFill(FillKind::Clip));
    canvas.Add(canvas.Whole(), Gray(9), &outer);
    RasterFill& inner = canvas.Add(columns(2, 5), canvas.NewFill(FillKind::Clip), &outer);
    canvas.Add(canvas.Whole(), kBlack, &inner);
    EXPECT_THAT(canvas.Row(), ElementsAre(kWhite, Gray(9), kBlack, kBlack, kWhite));
  }
}

// A container with its own blend mode and transform, and children that each have a box, a colour and a mode.
struct Child {
  Path path;
  Pixel color;
  BlendMode mode = BlendMode::Normal;
};

void AddGroup(Canvas& canvas, BlendMode mode, const std::vector<Child>& children,
              const ColorTransform& transform = {}) {
  BlendStack group;
  group.Push(mode);
  group.SetTransform(transform);
  canvas.context.StampLayer(&group);
  for (const Child& child : children) {
    BlendStack stack = group;
    stack.Push(child.mode);
    canvas.Add(child.path, child.color, nullptr, &stack);
  }
}

TEST(BlendLayers, AGroupIsBlendedOnceAndItsNeighborApart) {
  Canvas canvas(4, 1, 4);
  canvas.Add(canvas.Whole(), Gray(200));
  AddGroup(canvas, BlendMode::Multiply, {{Box(0, 0, 12, 4), Gray(51)}, {Box(4, 0, 14, 4), Gray(102)}});
  AddGroup(canvas, BlendMode::Multiply, {{Box(8, 0, 12, 4), Gray(102)}});
  EXPECT_THAT(canvas.Row(), ElementsAre(Gray(40), Gray(80), Gray(32), Gray(140)));
}

TEST(BlendLayers, AFadedGroupDoesNotShowItsOverlaps) {
  Canvas canvas(3, 1);
  canvas.Add(canvas.Whole(), kWhite);
  AddGroup(canvas, BlendMode::Layer, {{Box(0, 0, 2, 1), kBlack}, {Box(1, 0, 3, 1), kBlack}},
           {.alpha = {128}});
  EXPECT_THAT(canvas.Row(), testing::Each(Gray(128)));
}

TEST(BlendLayers, EraseNeedsALayerOrATargetWithAlpha) {
  for (const bool alphaTarget : {false, true}) {
    Canvas canvas(3, 1);
    canvas.context.alphaTarget = alphaTarget;
    canvas.Add(canvas.Whole(), kWhite);
    AddGroup(canvas, BlendMode::Layer,
             {{Box(0, 0, 2, 1), kBlack}, {Box(1, 0, 2, 1), kBlack, BlendMode::Erase}});
    AddGroup(canvas, BlendMode::Erase, {{Box(2, 0, 3, 1), kBlack}});
    EXPECT_THAT(canvas.Row(), ElementsAre(kBlack, kWhite, alphaTarget ? 0 : kWhite));
  }
}

class CountingGlyphSource : public GlyphImageSource {
 public:
  void RenderGlyphImage(GlyphRun& run, GlyphCutoffs) override {
    ++calls;
    if (run.glyph != 0)
      run.image = std::make_shared<GlyphCoverage>(GlyphCoverage{2, 2, false, {0, 128, 255, 0}});
  }

  int calls = 0;
};

TEST(GlyphRuns, ImagesAreAskedForOnceAndOnlyWhenReached) {
  Canvas canvas(5, 3, 4);
  const auto source = std::make_shared<CountingGlyphSource>();
  RasterFill& text = canvas.NewFill(FillKind::GlyphRunPlain);
  text.GlyphRuns().SetImageSource(source);
  text.GlyphRuns().Add({3, 5, 1, 3, kBlack, 1}, {});
  text.GlyphRuns().Add({0, 2, 0, 2, kBlack, 1}, {});
  text.GlyphRuns().Add({0, 2, 50, 52, kBlack, 1}, {});
  for (int pass = 0; pass < 2; ++pass) {
    canvas.Add(canvas.Whole(), kWhite);
    canvas.Add(canvas.Whole(), text);
    EXPECT_THAT(canvas.Row(0), ElementsAre(Gray(1), kWhite, kWhite, kWhite, kWhite));
    EXPECT_THAT(canvas.Row(1), ElementsAre(kWhite, Gray(128), kWhite, Gray(1), kWhite));
    EXPECT_THAT(canvas.Row(2), ElementsAre(kWhite, kWhite, kWhite, kWhite, Gray(128)));
  }
  EXPECT_EQ(source->calls, 2);
}

TEST(GlyphRuns, SubPixelImagesCoverEachChannelAndSkipBlanks) {
  Canvas canvas(4, 1);
  const std::vector<uint8_t> coverage = {255, 128, 0, 0, 9, 9, 9, 1, 255, 255, 255, 0, 0, 0, 255, 0};
  RasterFill& text = canvas.NewFill(FillKind::GlyphRun);
  text.GlyphRuns().Add(
      {0, 4, 0, 1, kBlack, 0, std::make_shared<GlyphCoverage>(GlyphCoverage{4, 1, true, coverage})}, {});
  canvas.Add(canvas.Whole(), kWhite);
  canvas.Add(canvas.Whole(), text);
  EXPECT_THAT(canvas.Row(), ElementsAre(0xFFFF8001, kWhite, kWhite, 0xFF01FFFF));
}

}  // namespace
}  // namespace lirra::test
