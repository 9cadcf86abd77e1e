// The fills that the sweep is inside at some point of a sub-scanline, by layer. Nothing below the topmost
// cover can show, so changes down there are not reported. Where only plain colours lie on a plain cover,
// their composite is kept up from the cover to the lowest change, and costs little to bring up to date.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/raster/raster_fill.h"
#include "render/raster/scan/active_edges.h"

namespace lirra {

class ActiveFills {
 public:
  static constexpr int kMaxDepth = 255;

  // No more than `depth` fills are painted on one spot.
  explicit ActiveFills(int depth) : depth_(depth), entries_(kMaxDepth) {}

  // True when this may change the picture.
  bool Cross(const ActiveEdge& edge) {
    RasterFill& fill = *edge.fill0;
    const int32_t before = fill.pass.inside;
    if (edge.rule == EdgeRule::NonZero) {
      fill.pass.inside = before + edge.direction;
      if (before == 0) return Enter(fill);
      return fill.pass.inside == 0 && Leave(fill);
    }
    const bool changed = Toggle(fill);
    return (edge.fill1 && Toggle(*edge.fill1)) || changed;
  }

  void Clear();
  uint64_t Fingerprint() const { return fingerprint_; }

  // True when what shows is one opaque colour, which is then FlatColor.
  bool FoldPlainColors() {
    const int count = top_ + 1 - cover_;
    if (cover_ == kNoCover || count > depth_) return false;
    const Entry* entries = &entries_[cover_];
    WidePixel color = folds_[folded_];
    for (int i = folded_; i < count; ++i) {
      const FillPassState& pass = entries[i].fill->pass;
      if (!pass.plain) {
        folded_ = i;
        return false;
      }
      folds_[i + 1] = color = WideOver(pass.wideColor, color);
    }
    folded_ = count;
    return true;
  }
  WidePixel FlatColor() const { return folds_[folded_]; }

  // Appends the fills that show, topmost first. When there are too many, the deepest takes the last place and
  // false is returned.
  bool Collect(std::vector<RasterFill*>& fills) const;

 private:
  // Entry 0 is a sentinel below all layers.
  static constexpr int kNoCover = 0;

  struct Entry {
    uint64_t layer = 0;
    RasterFill* fill = nullptr;
  };

  bool Toggle(RasterFill& fill) {
    const bool wasInside = fill.pass.inside != 0;
    fill.pass.inside = !wasInside;
    return wasInside ? Leave(fill) : Enter(fill);
  }

  bool Enter(RasterFill& fill) {
    fingerprint_ += fill.pass.fingerprint;
    int place = ++top_;
    if (place == std::ssize(entries_)) [[unlikely]]
      entries_.resize(2 * entries_.size());
    Entry* entries = entries_.data();
    const uint64_t layer = fill.pass.layer;
    for (; entries[place - 1].layer >= layer; --place) entries[place] = entries[place - 1];
    entries[place] = {layer, &fill};
    if (place <= cover_) {
      ++cover_;
      return false;
    }
    if (fill.pass.covers) cover_ = place;
    folded_ = std::min(folded_, place - cover_);
    return true;
  }

  bool Leave(const RasterFill& fill) {
    Entry* entries = entries_.data();
    fingerprint_ -= fill.pass.fingerprint;
    int place = top_--;
    for (Entry moving = entries[place]; moving.fill != &fill;) std::swap(moving, entries[--place]);
    if (place < cover_) {
      --cover_;
      return false;
    }
    folded_ = std::min(folded_, place - cover_);
    if (place == cover_) {
      do --cover_;
      while (cover_ != kNoCover && !entries[cover_].fill->pass.covers);
    }
    return true;
  }

  int depth_;
  int top_ = 0;
  int cover_ = kNoCover;
  int folded_ = 0;
  uint64_t fingerprint_ = 0;
  std::vector<Entry> entries_;
  std::array<WidePixel, kMaxDepth + 1> folds_{};  // Element n: the composite of n fills from the cover up.
};

}  // namespace lirra
