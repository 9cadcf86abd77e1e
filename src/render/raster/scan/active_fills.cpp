#include "render/raster/scan/active_fills.h"

namespace lirra {

bool ActiveFills::IsInsideItsClips(const RasterFill& fill) const {
  const RasterFill* clip = fill.pass.clip;
  while (clip && inside_[clip->pass.index] != 0) clip = clip->pass.clip;
  return !clip;
}

const ActiveFills::Entry* ActiveFills::FirstOfLayer(const ActiveFills::Entry* first, int count,
                                                    uint64_t layer) {
  while (count > 1) {
    const int half = count / 2;
    first = first[half - 1].layer < layer ? first + half : first;
    count -= half;
  }
  return first;
}

int ActiveFills::PlaceInDeepStack(uint64_t layer, int top) {
  Entry* entries = entries_.data();
  const int place = static_cast<int>(FirstOfLayer(entries + 1, top - 1, layer) - entries);
  std::copy_backward(entries + place, entries + top, entries + top + 1);
  return place;
}

int ActiveFills::PlaceInDeepStack(const RasterFill& fill) const {
  const Entry* entries = entries_.data();
  const Entry* found = FirstOfLayer(entries + 1, top_ - 1, fill.pass.layer);
  while (found->fill != &fill) ++found;
  return static_cast<int>(found - entries);
}

void ActiveFills::Clear() {
  if (deep_) {
    deepStack_.VisitEach([this](const RasterFill* fill) { inside_[fill->pass.index] = 0; });
    deepStack_.Clear();
    deep_ = false;
    enterSlowlyAt_ = RoomUntil();
    top_ = 0;
  }
  for (; top_ > 0; --top_) inside_[entries_[top_].fill->pass.index] = 0;
  cover_ = kNoCover;
  folded_ = 0;
  clipped_ = 0;
  fingerprint_ = 0;
  watch_ = 0;
}

bool ActiveFills::Collect(std::vector<RasterFill*>& fills) const {
  if (deep_) [[unlikely]]
    return DeepCollect(fills);
  // Without clips every fill shows, and the topmost cover is the first opaque one.
  if (clipped_ == 0) {
    if (top_ == 0) return true;
    const int bottom = std::max(cover_, 1);
    const bool complete = top_ - bottom < depth_;
    const int last = complete ? bottom : top_ - depth_ + 2;
    for (int i = top_; i >= last; --i) fills.push_back(entries_[i].fill);
    if (!complete) fills.push_back(entries_[bottom].fill);
    return complete;
  }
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

// The deep stack answers as the array would: a fill shows unless it lies below the topmost cover, and what
// shows changes unless the stack was and stays cut short and the fill lies below those painted.
bool ActiveFills::DeepEnter(RasterFill& fill) {
  if (!deep_) {
    deepStack_.Build(top_, [this](int i) { return entries_[i + 1].fill; });
    deep_ = true;
    enterSlowlyAt_ = 0;
    cover_ = kNoCover;
  }
  ++top_;
  if (!deepStack_.Enter(fill)) return false;
  if (clipped_ != 0 || fill.pass.covers || deepStack_.Bottom() == &fill ||
      deepStack_.CountDownToBottom(depth_ + 2) < depth_ + 2 || deepStack_.IsAmongTop(fill, depth_ - 1))
    watch_ &= kKeyKept;
  return true;
}

bool ActiveFills::DeepLeave(const RasterFill& fill) {
  const bool bottom = deepStack_.Bottom() == &fill;
  const bool shallow = deepStack_.CountDownToBottom(depth_ + 2) < depth_ + 2;
  const bool high = deepStack_.IsAmongTop(fill, depth_ - 1);
  --top_;
  if (!deepStack_.Leave(fill)) return false;
  if (clipped_ != 0 || IsClipped(fill) || bottom || shallow || high) watch_ &= kKeyKept;
  return true;
}

int ActiveFills::DeepShown(std::array<RasterFill*, kMaxDepth>& shown) const {
  const int count = deepStack_.CountDownToBottom(depth_ + 1);
  const bool complete = count <= depth_;
  int taken = 0;
  const int wanted = complete ? count : depth_ - 1;
  deepStack_.VisitFromTop([&](RasterFill* fill) {
    if (taken == wanted) return false;
    shown[taken++] = fill;
    return true;
  });
  if (complete) return count;
  shown[taken++] = deepStack_.Bottom();
  return -taken;
}

uint64_t ActiveFills::DeepStackKey() const {
  std::array<RasterFill*, kMaxDepth> shown;
  const int count = DeepShown(shown);
  uint64_t key = count < 0 ? kTruncatedKey : 0;
  for (int i = 0; i < std::abs(count); ++i) key += shown[i]->pass.fingerprint;
  return key;
}

bool ActiveFills::DeepFoldPlainColors() {
  if (!deepStack_.HasCover() || (clipped_ != 0 && !deepStack_.NoClipAboveCover())) return false;
  const int count = deepStack_.CountDownToBottom(depth_ + 1);
  if (count > depth_) return false;
  std::array<RasterFill*, kMaxDepth> shown;
  DeepShown(shown);
  WidePixel color = folds_[0];
  for (int i = 0; i < count; ++i) {
    const FillPassState& pass = shown[count - 1 - i]->pass;
    if (!pass.plain) {
      folded_ = i;
      return false;
    }
    folds_[i + 1] = color = WideOver(pass.wideColor, color);
  }
  folded_ = count;
  return true;
}

bool ActiveFills::DeepCompositePlainColors(WidePixel& color) const {
  if (clipped_ != 0 || !deepStack_.HasCover()) return false;
  std::array<RasterFill*, kMaxDepth> shown;
  const int count = std::abs(DeepShown(shown));
  WidePixel composite = 0;
  for (int i = count; i-- > 0;) {
    const FillPassState& pass = shown[i]->pass;
    if (!pass.plain) return false;
    composite = WideOver(pass.wideColor, composite);
  }
  color = composite;
  return true;
}

bool ActiveFills::DeepCollect(std::vector<RasterFill*>& fills) const {
  if (clipped_ != 0) return deepStack_.CollectShown(depth_, fills);
  std::array<RasterFill*, kMaxDepth> shown;
  const int count = DeepShown(shown);
  fills.insert(fills.end(), shown.begin(), shown.begin() + std::abs(count));
  return count >= 0;
}

}  // namespace lirra
