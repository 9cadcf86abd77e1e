#include "render/raster/scan/band_start.h"

#include <algorithm>
#include <map>
#include <vector>

#include "render/raster/raster_fill.h"
#include "render/raster/scan/edge_table.h"

namespace lirra {
namespace {

constexpr int kRowInBatchMask = ActiveEdge::kBandHeight - 1;

struct Standing {
  ComingEdge coming;
  int16_t x;  // Where it crosses the sub-scanline before the band.
  ActiveEdge active;
  EdgeStepper stepper;
  std::vector<int16_t> past;  // Of a curve, from its arrival on, once asked for.
};

class Finder {
 public:
  Finder(const EdgeTable& table, bool antialiased, int y, size_t edges)
      : table_(table), interpolates_(!antialiased), last_(y - 1), budget_(kSteps + kStepsPerEdge * edges) {}

  // The edge as the sweep holds it before y: stepped through the batch of sub-scanlines that y - 1 is in.
  Standing Stand(const ComingEdge& coming) {
    const RasterEdge& edge = *coming.edge;
    Standing standing = {coming, 0, ActiveEdge::Of(edge), EdgeStepper(edge, interpolates_), {}};
    const int batch = last_ & ~kRowInBatchMask;
    const int from = std::max(batch, coming.arrival);
    const int to = std::min<int>(batch + ActiveEdge::kBandHeight, edge.y1);
    Spend(edge.isLine ? 1 : from - edge.y0);
    standing.stepper.Skip(from - edge.y0);
    standing.stepper.Step(to - from, &standing.active.crossings[from & kRowInBatchMask]);
    standing.x = standing.active.crossings[last_ & kRowInBatchMask];
    return standing;
  }

  bool LiesLeftOf(Standing& a, Standing& b) {
    if (a.x != b.x) return a.x < b.x;
    const int together = std::max(a.coming.arrival, b.coming.arrival);
    if (!RunTogether(a, b)) {
      for (int row = last_ - 1; row >= together && !Spent(); --row) {
        const int16_t xa = CrossingAt(a, row);
        const int16_t xb = CrossingAt(b, row);
        if (xa != xb) return xa < xb;
      }
    }
    if (a.coming.arrival != b.coming.arrival) return a.coming.arrival < b.coming.arrival;
    return ArrivalRank(a.coming) < ArrivalRank(b.coming);
  }

  bool Spent() const { return budget_ < 0; }

 private:
  // Work enough for edges that cross where others do only briefly, as they mostly do.
  static constexpr int64_t kSteps = 1 << 16;
  static constexpr int64_t kStepsPerEdge = 64;

  void Spend(int64_t steps) { budget_ -= steps; }

  // Two lines of one slope on one course cross every sub-scanline at the same x.
  static bool RunTogether(const Standing& a, const Standing& b) {
    const RasterEdge& ea = *a.coming.edge;
    const RasterEdge& eb = *b.coming.edge;
    if (!ea.isLine || !eb.isLine || ea.y1 - ea.y0 == 0 || eb.y1 - eb.y0 == 0) return false;
    const int32_t slope = ((ea.x1 - ea.x0) << 16) / (ea.y1 - ea.y0);
    if (slope != ((eb.x1 - eb.x0) << 16) / (eb.y1 - eb.y0)) return false;
    const auto start = [slope](const RasterEdge& edge) {
      return static_cast<int32_t>(static_cast<uint32_t>(edge.x0 << 16) -
                                  static_cast<uint32_t>(edge.y0) * static_cast<uint32_t>(slope));
    };
    return start(ea) == start(eb);
  }

  int16_t CrossingAt(Standing& standing, int row) {
    const RasterEdge& edge = *standing.coming.edge;
    int16_t x;
    if (edge.isLine) {
      Spend(1);
      EdgeStepper stepper(edge, interpolates_);
      stepper.Skip(row - edge.y0);
      stepper.Step(1, &x);
      return x;
    }
    if (standing.past.empty()) {
      const int arrival = standing.coming.arrival;
      Spend(last_ - edge.y0);
      standing.past.resize(last_ - arrival);
      EdgeStepper stepper(edge, interpolates_);
      stepper.Skip(arrival - edge.y0);
      stepper.Step(last_ - arrival, standing.past.data());
    }
    Spend(1);
    return standing.past[row - standing.coming.arrival];
  }

  // The place of an edge among those that came on its sub-scanline, as the sweep sorted them there.
  int ArrivalRank(const ComingEdge& coming) {
    auto [found, isNew] = ranks_.try_emplace(coming.arrival);
    std::vector<int>& ranks = found->second;
    const std::span<const RasterEdge> arriving = table_.StartingAt(coming.arrival);
    if (isNew) {
      Spend(std::ssize(arriving) * 4);
      std::vector<ActiveEdges::Crossing> crossings;
      for (size_t i = 0; i < arriving.size(); ++i) {
        int16_t x;
        EdgeStepper stepper(arriving[i], interpolates_);
        stepper.Skip(coming.arrival - arriving[i].y0);
        stepper.Step(1, &x);
        crossings.push_back({x, static_cast<uint32_t>(i)});
      }
      ActiveEdges::SortArrivals(crossings);
      ranks.resize(arriving.size());
      for (size_t rank = 0; rank < crossings.size(); ++rank)
        ranks[crossings[rank].edge] = static_cast<int>(rank);
    }
    return ranks[coming.edge - arriving.data()];
  }

  const EdgeTable& table_;
  bool interpolates_;
  int last_;
  int64_t budget_;
  std::map<int, std::vector<int>> ranks_;  // By arrival, of each edge in the order of the table.
};

// A merge sort, which stays within its range whatever the order says, as when the finder gives up halfway.
template <typename Before>
void SortStably(std::vector<Standing*>& items, Before before) {
  std::vector<Standing*> spare(items.size());
  for (size_t width = 1; width < items.size(); width *= 2) {
    for (size_t left = 0; left < items.size(); left += 2 * width) {
      const size_t middle = std::min(left + width, items.size());
      const size_t right = std::min(left + 2 * width, items.size());
      std::merge(items.begin() + left, items.begin() + middle, items.begin() + middle, items.begin() + right,
                 spare.begin() + left, [&](Standing* a, Standing* b) { return before(*a, *b); });
    }
    items.swap(spare);
  }
}

}  // namespace

std::optional<ActiveEdges::Snapshot> FindBandStart(const EdgeTable& table, bool antialiased, int y,
                                                   std::span<const ComingEdge> alive) {
  Finder finder(table, antialiased, y, alive.size());
  std::vector<Standing> standings;
  standings.reserve(alive.size());
  for (const ComingEdge& coming : alive) standings.push_back(finder.Stand(coming));
  std::vector<Standing*> order;
  for (Standing& standing : standings) order.push_back(&standing);
  // By x first, so that the finder works only on edges that cross together.
  std::sort(order.begin(), order.end(), [](const Standing* a, const Standing* b) { return a->x < b->x; });
  for (auto group = order.begin(); group != order.end();) {
    const auto end = std::find_if(group, order.end(), [&](const Standing* s) { return s->x != (*group)->x; });
    if (end - group > 1) {
      std::vector<Standing*> tied(group, end);
      SortStably(tied, [&](Standing& a, Standing& b) { return finder.LiesLeftOf(a, b); });
      std::copy(tied.begin(), tied.end(), group);
    }
    group = end;
  }
  if (finder.Spent()) return std::nullopt;
  ActiveEdges::Snapshot snapshot;
  snapshot.edges.reserve(order.size());
  snapshot.steppers.reserve(order.size());
  for (const Standing* standing : order) {
    snapshot.edges.push_back(standing->active);
    snapshot.steppers.push_back(standing->stepper);
  }
  return snapshot;
}

}  // namespace lirra
