// Where the edges stand at the top of a band, worked out from their past alone, is where a sweep from the top
// leaves them: in the same order, even among edges that cross at the same x, and stepping on in the same way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/raster/canvas.h"
#include "render/raster/scan/band_start.h"
#include "render/raster/scan/edge_table.h"

namespace lirra::test {
namespace {

constexpr int kSide = 64;

// Edges that cross together in every way the sweep meets: boxes on one column that start on one row, more of
// them than a short sort handles alone; lines of one slope on one course and beside it; lines that meet and
// part; curves; and edges that start above the clip.
class TiedEdges {
 public:
  explicit TiedEdges(int factor) : factor_(factor) {
    const int side = kSide * factor;
    SceneMaker maker(kSide * factor / kSceneFactor, kSide * factor / kSceneFactor);
    for (int i = 0; i < 40; ++i) {
      const int left = (i % 5) * 8 * factor;
      const int top = i < 24 ? 0 : (i % 3) * 5 * factor;
      Add({Box(left, top, left + (8 + i % 7) * factor, top + (10 + 3 * i) % side + factor)}, i % 2 == 0);
    }
    for (int i = 0; i < 12; ++i) {
      const int shift = (i % 3) * 2;
      Add({Polygon({{shift, 0}, {side / 2 + shift, side}, {side / 3 + (i % 4) * 3, side / 2}})}, i % 3 == 0);
    }
    const Scene blobs = maker.TranslucentBlobs(12);
    for (const SceneShape& blob : blobs.shapes) Add(blob.path, false);
    table_.Reset({0, side, side / 5, side});
    table_.Insert(edges_);
    table_.Seal();
  }

  const EdgeTable& Table() const { return table_; }
  bool Antialiased() const { return factor_ > 1; }

  // The edges that a band starting at y is given: those that come before it and reach it.
  std::vector<ComingEdge> Reaching(int y) const {
    std::vector<ComingEdge> reaching;
    for (int row = table_.Top(); row < y; ++row) {
      for (const RasterEdge& edge : table_.StartingAt(row)) {
        if (edge.y1 >= y) reaching.push_back({&edge, row});
      }
    }
    return reaching;
  }

 private:
  void Add(const Path& path, bool evenOdd) {
    fills_.push_back(std::make_unique<RasterFill>());
    RasterFill& fill = *fills_.back();
    Stroker stroker(edges_, {.factor = factor_});
    stroker.SetFills(&fill, nullptr, evenOdd ? EdgeRule::EvenOdd : EdgeRule::NonZero);
    for (const Curve& curve : path) stroker.AddCurve(curve);
  }

  int factor_;
  std::vector<std::unique_ptr<RasterFill>> fills_;
  EdgeList edges_;
  EdgeTable table_;
};

// Both go on for some sub-scanlines with the same crossings, in the same order, of the same edges.
void ExpectSameFrom(const TiedEdges& scene, int y, const ActiveEdges::Snapshot& swept,
                    const ActiveEdges::Snapshot& found) {
  ActiveEdges fromSweep(scene.Table(), scene.Antialiased(), swept);
  ActiveEdges fromFound(scene.Table(), scene.Antialiased(), found);
  for (int row = y; row < std::min(y + 40, scene.Table().Bottom()); ++row) {
    fromSweep.MoveTo(row);
    fromFound.MoveTo(row);
    const auto expected = fromSweep.Crossings();
    const auto actual = fromFound.Crossings();
    ASSERT_EQ(actual.size(), expected.size()) << "from " << y << " at " << row;
    for (size_t i = 0; i < expected.size(); ++i) {
      const ActiveEdge& a = fromSweep.EdgeOf(expected[i]);
      const ActiveEdge& b = fromFound.EdgeOf(actual[i]);
      ASSERT_TRUE(expected[i].x == actual[i].x && a.fill0 == b.fill0 && a.bottom == b.bottom &&
                  a.direction == b.direction && a.rule == b.rule)
          << "from " << y << " at " << row << ", crossing " << i;
    }
  }
}

TEST(BandStart, EveryRowIsFoundWhereTheSweepLeavesIt) {
  for (const int factor : {1, 4}) {
    SCOPED_TRACE(factor);
    const TiedEdges scene(factor);
    FillClassifier classifier;
    for (int y = scene.Table().Top(); y < scene.Table().Bottom(); ++y) {
      for (const RasterEdge& edge : scene.Table().StartingAt(y)) classifier.Classify(edge);
    }
    ActiveEdges sweep(scene.Table(), scene.Antialiased(), {});
    int found = 0;
    int ties = 0;
    for (int y = scene.Table().Top(); y < scene.Table().Bottom(); ++y) {
      const ActiveEdges::Snapshot swept = sweep.TakeSnapshot();
      const auto crossings = sweep.Crossings();
      for (size_t i = 1; i < crossings.size(); ++i) ties += crossings[i].x == crossings[i - 1].x;
      if (const auto start = FindBandStart(scene.Table(), scene.Antialiased(), y, scene.Reaching(y))) {
        ++found;
        ExpectSameFrom(scene, y, swept, *start);
      }
      sweep.MoveTo(y);
    }
    EXPECT_EQ(found, scene.Table().Bottom() - scene.Table().Top());
    EXPECT_GT(ties, 1000);
  }
}

// Lines a sub-pixel and a sub-scanline apart on one slope cross at the same x for most of their way. Working
// out their order from their past would take as long as the sweep, so a band that meets many of them walks
// its edges down from the top, and paints what one thread would all the same.
TEST(BandStart, EdgesThatRunTogetherForLongAreLeftToTheSweep) {
  constexpr int kPage = 200;
  constexpr int kLines = 500;
  const auto line = [](int i, RasterFill* fill) {
    return RasterEdge{fill, nullptr, int16_t(i),        int16_t(i), 0, 0, int16_t(i + 303), int16_t(i + 300),
                      0,    true,    EdgeRule::EvenOdd, 1};
  };
  const auto drawLines = [&](int threads) {
    Canvas canvas(kPage, kPage, 4);
    canvas.context.paintThreads = threads;
    canvas.context.paintBandRows = 1;
    RasterFill& fill = canvas.NewFill(FillKind::Solid, MakePixel(20, 90, 200, 70));
    EdgeList edges;
    for (int i = 0; i < kLines; ++i) edges.push_back(line(i, &fill));
    canvas.context.AddEdges(edges, fill);
    canvas.context.Flush();
    return std::vector<uint32_t>(canvas.bitmap->Row32(0), canvas.bitmap->Row32(0) + kPage * kPage);
  };
  EXPECT_TRUE(drawLines(4) == drawLines(1));

  RasterFill fill;
  EdgeList edges;
  for (int i = 0; i < kLines; ++i) edges.push_back(line(i, &fill));
  EdgeTable table;
  table.Reset({0, kPage * 4, 0, kPage * 4});
  table.Insert(edges);
  table.Seal();
  constexpr int kTop = 450;
  FillClassifier classifier;
  std::vector<ComingEdge> reaching;
  for (int row = table.Top(); row < kTop; ++row) {
    for (const RasterEdge& edge : table.StartingAt(row)) {
      classifier.Classify(edge);
      if (edge.y1 >= kTop) reaching.push_back({&edge, row});
    }
  }
  EXPECT_FALSE(FindBandStart(table, true, kTop, reaching));
}

}  // namespace
}  // namespace lirra::test
