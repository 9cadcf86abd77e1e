#include "render/raster/scan/scan_converter.h"

#include <algorithm>
#include <atomic>

#include "render/raster/scan/band_start.h"
#include "render/raster/scan/edge_table.h"
#include "render/raster/scan/paint_workers.h"
#include "render/raster/target/raster_target.h"

namespace lirra {
namespace {

// The work of a band is counted in crossings of an edge with a sub-scanline; so many pixels of a row count as
// one more. A band is worth handing to another thread from about kWorkPerBand on, and a pass with less than
// kLeastBands of them is painted on this thread alone, where waking others would cost more than they save.
constexpr int kPixelsPerCrossing = 32;
constexpr int64_t kWorkPerBand = 8192;
constexpr int kLeastBands = 4;
constexpr int kMostBands = 32;
// Each band that starts below the top keeps, while it is painted, its own copy of the edges that stand at its
// top, and as many bands are painted at once as there are threads. A pass whose copies would take more than
// kMostBandBytes is painted on one thread, so that a frame of very many tall edges costs no more memory than
// it does there.
constexpr int64_t kBytesPerStandingEdge = 512;
constexpr int64_t kMostBandBytes = int64_t{64} << 20;

}  // namespace

ScanConverter::ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings)
    : table_(table),
      target_(target),
      settings_(settings),
      firstRow_(table.Top() >> settings_.painting.factorShift),
      endRow_((table.Bottom() + (1 << settings_.painting.factorShift) - 1) >>
              settings_.painting.factorShift) {}

void ScanConverter::Run() {
  // Errors diffused on an indexed target run on from one row into the next.
  const bool mayShare = settings_.threads != 1 && PaintWorkers::Available() > 1 &&
                        !(target_.Dither() == DitherMode::ErrorDiffusion && IsIndexed(target_.Format()));
  if (mayShare) {
    const std::vector<int> rows = PlanBands();
    if (rows.size() > 2 && PaintInBands(rows)) return;
  }
  BandPainter(table_, target_, settings_.painting).Paint(firstRow_, endRow_);
}

std::vector<int> ScanConverter::PlanBands() const {
  std::vector<int> rows;
  if (settings_.bandRows > 0) {
    for (int row = firstRow_; row < endRow_; row += settings_.bandRows) rows.push_back(row);
    rows.push_back(endRow_);
    return rows;
  }
  const int shift = settings_.painting.factorShift;
  const int top = firstRow_ << shift;
  std::vector<int64_t> changes(((endRow_ - firstRow_) << shift) + 1);
  for (int y = table_.Top(); y < table_.Bottom(); ++y) {
    const std::span<const RasterEdge> starting = table_.StartingAt(y);
    changes[y - top] += std::ssize(starting);
    for (const RasterEdge& edge : starting) --changes[std::min<int>(edge.y1, table_.Bottom()) - top];
  }
  const int64_t pixelWork = (settings_.painting.clip.Width() >> shift) / kPixelsPerCrossing;
  std::vector<int64_t> work(endRow_ - firstRow_, pixelWork);
  std::vector<int64_t> standing(endRow_ - firstRow_);
  int64_t crossings = 0;
  for (size_t y = 0; y + 1 < changes.size(); ++y) {
    crossings += changes[y];
    if ((y & ((size_t{1} << shift) - 1)) == 0) standing[y >> shift] = crossings;
    work[y >> shift] += crossings;
  }
  int64_t total = 0;
  for (const int64_t rowWork : work) total += rowWork;
  int64_t count = std::min<int64_t>({total / kWorkPerBand, kMostBands, std::ssize(work)});
  if (count < kLeastBands) count = 1;
  rows.push_back(firstRow_);
  int64_t done = 0;
  for (int row = 0, band = 1; band < count && row + 1 < std::ssize(work); ++row) {
    done += work[row];
    if (done * count >= band * total) {
      rows.push_back(firstRow_ + row + 1);
      ++band;
    }
  }
  rows.push_back(endRow_);
  int64_t mostStanding = 0;
  for (size_t band = 1; band + 1 < rows.size(); ++band) {
    mostStanding = std::max(mostStanding, standing[rows[band] - firstRow_]);
  }
  const int64_t atOnce = std::min<int64_t>(std::ssize(rows) - 1, PaintWorkers::kMostThreads);
  if (mostStanding * kBytesPerStandingEdge * atOnce > kMostBandBytes) return {firstRow_, endRow_};
  return rows;
}

// Every band is painted from where the edges stand at its top, which it works out for itself from those
// that reach into it from above, or else, where that would take long, by walking the edges down from the top.
bool ScanConverter::PaintInBands(const std::vector<int>& firstRows) {
  const int count = static_cast<int>(firstRows.size()) - 1;
  const int shift = settings_.painting.factorShift;
  const bool antialiased = shift > 0;
  FillClassifier classifier;
  std::vector<std::vector<ComingEdge>> reaching(count);
  // The fills lie all over memory, and are wanted a few edges ahead.
  constexpr size_t kFillsAhead = 8;
  const std::span<const RasterEdge> edges = table_.Filed();
  for (size_t i = 0, band = 0; i < edges.size(); ++i) {
    if (i + kFillsAhead < edges.size()) __builtin_prefetch(edges[i + kFillsAhead].fill0);
    const RasterEdge& edge = edges[i];
    classifier.Classify(edge);
    const int arrival = table_.ArrivalOf(edge);
    while (band < reaching.size() && firstRows[band] << shift <= arrival) ++band;
    for (size_t later = band; later < reaching.size() && firstRows[later] << shift <= edge.y1; ++later) {
      reaching[later].push_back({&edge, arrival});
    }
  }
  std::atomic<int> next = 0;
  const auto paintBands = [&] {
    for (int band; (band = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      const int top = firstRows[band] << shift;
      std::optional<ActiveEdges::Snapshot> start = FindBandStart(table_, antialiased, top, reaching[band]);
      if (!start) {
        ActiveEdges edges(table_, antialiased, {});
        for (int y = firstRows[0] << shift; y < top; ++y) edges.MoveTo(y);
        start = edges.TakeSnapshot();
      }
      BandPainter(table_, target_, settings_.painting, *start, classifier.Count())
          .Paint(firstRows[band], firstRows[band + 1]);
    }
  };
  const int threads = settings_.threads > 0 ? settings_.threads : PaintWorkers::kMostThreads;
  return PaintWorkers::Run(std::min(count, threads) - 1, paintBands, paintBands);
}

}  // namespace lirra
