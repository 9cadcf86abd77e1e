// Paints a band of pixel rows of a pass: the sweep of their sub-scanlines and the resolving of each row, with
// everything that these keep as they go. Bands share only what does not change while the pass is painted, so
// several of them may be painted side by side, and each paints what a sweep of the whole pass would.
#pragma once

#include <array>

#include "foundation/geometry/rect.h"
#include "render/raster/scan/active_edges.h"
#include "render/raster/scan/active_fills.h"
#include "render/raster/scan/coverage_row.h"
#include "render/raster/scan/flat_resolver.h"
#include "render/raster/scan/run_resolver.h"
#include "render/raster/scan/stack_cache.h"
#include "render/raster/target/raster_target.h"

namespace lirra {

class EdgeTable;

class BandPainter {
 public:
  struct Settings {
    Rect clip;  // In sub-pixels, on whole pixels of the target.
    int factorShift;
    int version;
    bool alphaTarget;
  };

  // From the top of the pass, numbering the fills as it meets them.
  BandPainter(const EdgeTable& table, const RasterTarget& target, const Settings& settings);
  // From where a snapshot of the edges was taken, with `fillCount` fills numbered up to the end of the band.
  BandPainter(const EdgeTable& table, const RasterTarget& target, const Settings& settings,
              const ActiveEdges::Snapshot& snapshot, uint32_t fillCount);

  // Pixel rows from `first` to `end` - 1, the first being where this painter starts.
  void Paint(int first, int end);

 private:
  BandPainter(const RasterTarget& target, const Settings& settings, ActiveEdges&& edges);

  void Sweep(CoverageRow& row);
  void BeginSegment(CoverageRow& row, int x);
  void BeginStackedSegment(CoverageRow& row, CoverageSegment& segment);

  Rect clip_;
  int factorShift_;
  RasterTarget target_;
  // Other targets dither a solid fill in its own way, so they need to know the fills behind a colour.
  bool flattens_;
  bool numbersFills_;
  ActiveEdges edges_;
  ActiveFills fills_;
  StackCache stacks_;
  // That of the last segment, unless it was a folded colour.
  StackCache::Found lastStack_;
  bool hasLastStack_ = false;
  std::array<CoverageRow, RunResolver::kMaxRows> rows_;
  FlatResolver flatResolver_;
  RunResolver runResolver_;
};

}  // namespace lirra
