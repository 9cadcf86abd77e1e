// Paints one pass. It sweeps the clip from top to bottom, a sub-scanline at a time, and along each from left
// to right, switching fills on and off at the edges. When the sub-scanlines of a row of pixels are complete,
// they are resolved into the target. Each pixel is written once, and what is hidden is never computed.
#pragma once

#include <array>

#include "foundation/geometry/rect.h"
#include "render/raster/scan/active_edges.h"
#include "render/raster/scan/active_fills.h"
#include "render/raster/scan/coverage_row.h"
#include "render/raster/scan/flat_resolver.h"
#include "render/raster/scan/run_resolver.h"
#include "render/raster/scan/stack_cache.h"

namespace lirra {

class EdgeTable;
class RasterTarget;

class ScanConverter {
 public:
  struct Settings {
    Rect clip;  // In sub-pixels, on whole pixels of the target.
    int factorShift;
    int version;
    bool alphaTarget;
  };

  ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings);

  void Run();

 private:
  void Sweep(CoverageRow& row);
  void BeginSegment(CoverageRow& row, int x);
  void BeginStackedSegment(CoverageRow& row, CoverageSegment& segment);

  const EdgeTable& table_;
  RasterTarget& target_;
  Rect clip_;
  int factorShift_;
  // Other targets dither a solid fill in its own way, so they need to know the fills behind a colour.
  bool flattens_;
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
