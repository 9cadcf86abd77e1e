#include "render/raster/scan/band_painter.h"

#include <algorithm>

#include "render/raster/scan/edge_table.h"

namespace lirra {
namespace {

// Content was made against these limits, and deeper stacks of translucent fills would change its look.
int MaxFillsOnOneSpot(const BandPainter::Settings& settings) {
  if (settings.factorShift == 0) return ActiveFills::kMaxDepth;
  return settings.version >= 8 ? 24 : 12;
}

}  // namespace

BandPainter::BandPainter(const EdgeTable& table, const RasterTarget& target, const Settings& settings)
    : BandPainter(target, settings, ActiveEdges(table, settings.factorShift > 0)) {
  numbersFills_ = true;
}

BandPainter::BandPainter(const EdgeTable& table, const RasterTarget& target, const Settings& settings,
                         const ActiveEdges::Snapshot& snapshot, uint32_t fillCount)
    : BandPainter(target, settings, ActiveEdges(table, settings.factorShift > 0, snapshot)) {
  fills_.AllowFills(fillCount);
  runResolver_.AllowFills(fillCount);
}

BandPainter::BandPainter(const RasterTarget& target, const Settings& settings, ActiveEdges&& edges)
    : clip_(settings.clip),
      factorShift_(settings.factorShift),
      target_(target),
      flattens_(target.Is32Bit()),
      numbersFills_(false),
      edges_(std::move(edges)),
      fills_(MaxFillsOnOneSpot(settings)),
      stacks_(flattens_),
      flatResolver_(target_, settings.clip, settings.factorShift),
      runResolver_(target_, stacks_, settings.alphaTarget, settings.factorShift) {}

void BandPainter::Paint(int first, int end) {
  const std::span rows(rows_.data(), size_t{1} << factorShift_);
  for (int pixelRow = first; pixelRow < end; ++pixelRow) {
    stacks_.Trim();
    int y = pixelRow << factorShift_;
    for (CoverageRow& row : rows) {
      edges_.MoveTo(y++);
      if (numbersFills_) {
        fills_.AllowFills(edges_.FillCount());
        runResolver_.AllowFills(edges_.FillCount());
      }
      Sweep(row);
    }
    target_.SetRow(pixelRow);
    if (flattens_ && std::all_of(rows.begin(), rows.end(), [](const CoverageRow& row) { return row.flat; })) {
      flatResolver_.Resolve(rows);
    } else {
      runResolver_.Resolve(rows);
    }
  }
}

// Called at nearly every crossing, so the common case of one opaque colour is kept inline.
[[gnu::always_inline]] inline void BandPainter::BeginSegment(CoverageRow& row, int x) {
  CoverageSegment& segment = row.segments.emplace_back();
  segment.x = x;
  if (flattens_ && fills_.FoldPlainColors()) {
    segment.color = fills_.FlatColor();
    hasLastStack_ = false;
    return;
  }
  BeginStackedSegment(row, segment);
}

void BandPainter::BeginStackedSegment(CoverageRow& row, CoverageSegment& segment) {
  // The changes since the last look-up lie too deep to show only if none of them was visible.
  if (fills_.TakeVisibleChange() || !hasLastStack_) lastStack_ = stacks_.Find(fills_);
  hasLastStack_ = true;
  segment.color = lastStack_.color;
  if (lastStack_.flat) return;
  segment.stack = lastStack_.index;
  row.flat = false;
}

void BandPainter::Sweep(CoverageRow& row) {
  const auto crossings = edges_.Crossings();
  row.segments.clear();
  row.segments.reserve(crossings.size() + 2);
  row.flat = true;
  hasLastStack_ = false;
  auto next = crossings.begin();
  for (; next != crossings.end() && next->x <= clip_.xmin; ++next) fills_.Cross(edges_.EdgeOf(*next));
  BeginSegment(row, clip_.xmin);
  for (; next != crossings.end() && next->x < clip_.xmax; ++next) {
    if (fills_.Cross(edges_.EdgeOf(*next))) BeginSegment(row, next->x);
  }
  // A fill that no edge closes is not painted past the last change.
  if (next == crossings.end()) row.segments.back() = {.x = row.segments.back().x};
  row.segments.push_back({.x = clip_.xmax});
  fills_.Clear();
}

}  // namespace lirra
