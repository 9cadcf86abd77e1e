#include "render/raster/scan/run_resolver.h"

#include <algorithm>

#include "render/raster/compositing.h"
#include "render/raster/target/raster_target.h"

namespace lirra {

void RunResolver::Resolve(std::span<const CoverageRow> rows) {
  rows_ = rows;
  for (size_t row = 0; row < rows.size(); ++row) segments_[row] = rows[row].segments.data();
  const int right = rows[0].segments.back().x;
  for (int from = segments_[0]->x; from < right;) {
    int to = right;
    steadySum_ = 0;
    varies_ = layered_ = false;
    bool hasFills = false;
    for (size_t row = 0; row < rows.size(); ++row) {
      const CoverageSegment* segment = segments_[row];
      segment += segment[1].x <= from;
      while (segment[1].x <= from) ++segment;
      segments_[row] = segment;
      to = std::min(to, segment[1].x);
      steadySum_ += segment->color;
      varies_ |= segment->varies;
      layered_ |= segment->layered;
      hasFills |= !segment->IsFlat();
    }
    varies_ |= layered_;
    if (hasFills || steadySum_ != 0) ResolveRun(from, to);
    from = to;
  }
  FlushSharedPixel();
}

void RunResolver::ResolveRun(int from, int to) {
  const int factor = 1 << factorShift_;
  int first = from >> factorShift_;
  const int last = to >> factorShift_;
  if (first == last) return AddToSharedPixel(first, to - from);
  if (const int before = from & (factor - 1)) AddToSharedPixel(first++, factor - before);
  if (first < last) PaintWholePixels(first, last);
  if (const int after = to & (factor - 1)) AddToSharedPixel(last, after);
}

bool RunResolver::RepeatsRowAbove(size_t row) const {
  const FillStack fills = FillsOf(row);
  const FillStack above = FillsOf(row - 1);
  if (fills.size() != above.size()) return false;
  for (size_t i = 0; i < fills.size(); ++i) {
    if (fills[i] != above[i]) return false;
  }
  return true;
}

void RunResolver::PaintWholePixels(int from, int to) {
  bool uniform = !segments_[0]->IsFlat();
  for (size_t row = 1; uniform && row < rows_.size(); ++row) {
    uniform = !segments_[row]->truncated && RepeatsRowAbove(row);
  }
  if (uniform) return compositor_.PaintStack(FillsOf(0), from, to);
  if (!varies_) return target_.CompositeSolid(from, to - from, Narrow(steadySum_, factorShift_));

  ForEachSpan(from, to, [&](int x, int count) {
    Pixel colors[kMaxSpan];
    for (int i = 0; i < count; ++i) colors[i] = Narrow(SumOfRowsAt(x + i), factorShift_);
    Pixel* pixels = target_.Load(x, count);
    AlphaOverSpan(colors, pixels, count);
    target_.Write(x, count, pixels);
  });
}

WidePixel RunResolver::SumOfRowsAt(int x) {
  WidePixel sum = 0;
  WidePixel color = 0;
  for (size_t row = 0; row < rows_.size(); ++row) {
    const CoverageSegment& segment = *segments_[row];
    if (segment.IsFlat() || !(segment.varies || layered_)) {
      color = segment.color;
    } else if (row == 0 || !RepeatsRowAbove(row)) {
      color = layered_ ? Widen(compositor_.ColorOver(FillsOf(row), x, target_.ReadPixel(x)))
                       : compositor_.ColorAt(FillsOf(row), x);
    }
    sum += color;
  }
  return sum;
}

void RunResolver::AddToSharedPixel(int x, int width) {
  if (x != sharedX_) FlushSharedPixel();
  sharedX_ = x;
  sharedSum_ += (varies_ ? SumOfRowsAt(x) : steadySum_) * width;
}

void RunResolver::FlushSharedPixel() {
  if (WideAlphaOf(sharedSum_) != 0) target_.WritePixel(sharedX_, Narrow(sharedSum_, 2 * factorShift_));
  sharedSum_ = 0;
}

}  // namespace lirra
