#include "render/raster/scan/scan_converter.h"

#include <algorithm>

#include "render/raster/scan/edge_table.h"
#include "render/raster/target/raster_target.h"

namespace lirra {
namespace {

// Content was made against these limits, and deeper stacks of translucent fills would change its look.
int MaxFillsOnOneSpot(const ScanConverter::Settings& settings) {
  if (settings.factorShift == 0) return ActiveFills::kMaxDepth;
  return settings.version >= 8 ? 24 : 12;
}

}  // namespace

ScanConverter::ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings)
    : table_(table),
      target_(target),
      clip_(settings.clip),
      factorShift_(settings.factorShift),
      flattens_(target.Is32Bit()),
      edges_(table, settings.factorShift > 0),
      fills_(MaxFillsOnOneSpot(settings)),
      stacks_(flattens_),
      flatResolver_(target, settings.clip, settings.factorShift),
      runResolver_(target, stacks_, settings.alphaTarget, settings.factorShift) {}

void ScanConverter::Run() {
  const std::span rows(rows_.data(), size_t{1} << factorShift_);
  for (int pixelRow = table_.Top() >> factorShift_; pixelRow << factorShift_ < table_.Bottom(); ++pixelRow) {
    stacks_.Trim();
    int y = pixelRow << factorShift_;
    for (CoverageRow& row : rows) {
      edges_.MoveTo(y++);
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
[[gnu::always_inline]] inline void ScanConverter::BeginSegment(CoverageRow& row, int x) {
  CoverageSegment& segment = row.segments.emplace_back();
  segment.x = x;
  if (flattens_ && fills_.FoldPlainColors()) {
    segment.color = fills_.FlatColor();
    hasLastStack_ = false;
    return;
  }
  BeginStackedSegment(row, segment);
}

void ScanConverter::BeginStackedSegment(CoverageRow& row, CoverageSegment& segment) {
  // The changes since the last look-up lie too deep to show only if none of them was visible.
  if (fills_.TakeVisibleChange() || !hasLastStack_) lastStack_ = stacks_.Find(fills_);
  hasLastStack_ = true;
  segment.color = lastStack_.color;
  if (lastStack_.flat) return;
  segment.stack = lastStack_.index;
  row.flat = false;
}

void ScanConverter::Sweep(CoverageRow& row) {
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
