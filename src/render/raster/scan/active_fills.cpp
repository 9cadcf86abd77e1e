#include "render/raster/scan/active_fills.h"

namespace lirra {
namespace {

bool IsInsideItsClips(const RasterFill& fill) {
  const RasterFill* clip = fill.pass.clip;
  while (clip && clip->pass.inside != 0) clip = clip->pass.clip;
  return !clip;
}

}  // namespace

void ActiveFills::Clear() {
  for (; top_ > 0; --top_) entries_[top_].fill->pass.inside = 0;
  cover_ = kNoCover;
  folded_ = 0;
  fingerprint_ = 0;
}

bool ActiveFills::Collect(std::vector<RasterFill*>& fills) const {
  int found = 0;
  for (int i = top_; i > 0; --i) {
    RasterFill* fill = entries_[i].fill;
    if (fill->Kind() == FillKind::Clip || !IsInsideItsClips(*fill)) continue;
    if (++found <= depth_) {
      fills.push_back(fill);
    } else {
      fills.back() = fill;
    }
    if (fill->pass.opaque) break;
  }
  return found <= depth_;
}

}  // namespace lirra
