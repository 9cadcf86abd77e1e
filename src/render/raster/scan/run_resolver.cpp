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
    WidePixel sum = 0;
    bool varies = false;
    bool layered = false;
    bool flat = true;
    for (size_t row = 0; row < rows.size(); ++row) {
      const CoverageSegment* segment = segments_[row];
      segment += segment[1].x <= from;
      while (segment[1].x <= from) ++segment;
      segments_[row] = segment;
      to = std::min(to, segment[1].x);
      sum += segment->color;
      const VisibleStack& stack = stacks_[segment->stack];
      varies |= stack.varies;
      layered |= stack.layered;
      flat &= stack.flat;
    }
    steadySum_ = sum;
    varies_ = varies || layered;
    layered_ = layered;
    if (!flat || sum != 0) ResolveRun(from, to);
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

void RunResolver::PaintWholePixels(int from, int to) {
  const VisibleStack& first = StackOf(0);
  bool uniform = !first.flat;
  for (size_t row = 1; row < rows_.size(); ++row) {
    uniform &= StackOf(row).visibleFingerprint == first.visibleFingerprint && !StackOf(row).truncated;
  }
  if (uniform) return compositor_.PaintStack(stacks_.FillsOf(first), from, to);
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
  for (size_t row = 0; row < rows_.size(); ++row) {
    VisibleStack& stack = StackOf(row);
    sum += stack.varies || (layered_ && !stack.flat) ? Sample(stack, x) : segments_[row]->color;
  }
  return sum;
}

// If one row of a run needs the backdrop, all of them are painted over it.
inline WidePixel RunResolver::Sample(VisibleStack& stack, int x) {
  const uint64_t position =
      static_cast<uint64_t>(target_.Y()) << 32 | static_cast<uint32_t>(x) << 1 | layered_;
  if (stack.sampledAt != position) {
    const FillStack fills = stacks_.FillsOf(stack);
    stack.sampledAt = position;
    if (layered_) {
      stack.sample = Widen(compositor_.ColorOver(fills, x, target_.ReadPixel(x)));
      stack.sampleBase = VisibleStack::kNoSampleBase;
      return stack.sample;
    }
    // Neighbouring pixels of a gradient or bitmap often agree, and the plain colours above need no
    // repainting.
    const WidePixel base = compositor_.ColorAt(fills.subspan(stack.steadyTop), x);
    if (base != stack.sampleBase) {
      stack.sampleBase = base;
      stack.sample = stacks_.SteadyTopOver(stack, base);
    }
  }
  return stack.sample;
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
