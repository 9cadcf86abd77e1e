// Makes a row of pixels from any sub-scanlines. They are walked in step and so cut into runs, within which
// none of them changes. The pixels that lie wholly in a run are painted as a span; one that is shared between
// runs collects their colours, each weighted by its width.
#pragma once

#include <array>
#include <span>

#include "render/raster/paint/compositor.h"
#include "render/raster/scan/coverage_row.h"

namespace lirra {

class RasterTarget;

class RunResolver {
 public:
  static constexpr int kMaxRows = 4;

  RunResolver(RasterTarget& target, StackCache& stacks, bool alphaTarget, int factorShift)
      : target_(target), stacks_(stacks), compositor_(target, alphaTarget), factorShift_(factorShift) {}

  void Resolve(std::span<const CoverageRow> rows);
  void AllowFills(uint32_t count) { compositor_.AllowFills(count); }

 private:
  VisibleStack& StackOf(size_t row) { return stacks_[segments_[row]->stack]; }

  void ResolveRun(int from, int to);
  void PaintWholePixels(int from, int to);
  WidePixel SumOfRowsAt(int x);
  WidePixel Sample(VisibleStack& stack, int x);
  void AddToSharedPixel(int x, int width);
  void FlushSharedPixel();

  RasterTarget& target_;
  StackCache& stacks_;
  Compositor compositor_;
  int factorShift_;
  std::span<const CoverageRow> rows_;

  // The current run.
  std::array<const CoverageSegment*, kMaxRows> segments_{};
  WidePixel steadySum_ = 0;  // Of its rows, unless it varies.
  bool varies_ = false;
  bool layered_ = false;

  int sharedX_ = 0;
  WidePixel sharedSum_ = 0;
};

}  // namespace lirra
