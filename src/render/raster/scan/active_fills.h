// The fills that the sweep is inside at some point of a sub-scanline, by layer. Nothing below the topmost
// cover can show, so changes down there are not reported. Where only plain colours lie on a plain cover,
// their composite is kept up from the cover to the lowest change, and costs little to bring up to date.
// While few fills are active they lie in an array; once there are very many, in a DeepFillStack.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/raster/raster_fill.h"
#include "render/raster/scan/active_edges.h"
#include "render/raster/scan/deep_fill_stack.h"

namespace lirra {

class ActiveFills {
 public:
  static constexpr int kMaxDepth = 255;

  // From this many active fills on, unless told otherwise, they are kept in a tree.
  static constexpr int kDeepFrom = 384;

  // No more than `depth` fills are painted on one spot.
  explicit ActiveFills(int depth, int deepFrom = kDeepFrom)
      : depth_(depth),
        deepFrom_(deepFrom),
        entries_(std::min(deepFrom, kDeepFrom) + 1),
        enterSlowlyAt_(RoomUntil()) {}

  // Fills are known by their index in the pass, of which there are to be fewer than `count`.
  void AllowFills(uint32_t count) {
    if (count > inside_.size()) inside_.resize(count);
  }

  // True when this may change the picture.
  [[gnu::always_inline]] bool Cross(const ActiveEdge& edge) {
    RasterFill& fill = *edge.fill0;
    int32_t& inside = inside_[edge.index0];
    const int32_t before = inside;
    if (edge.rule == EdgeRule::NonZero) {
      inside = before + edge.direction;
      if (before == 0) return Enter(fill);
      return inside == 0 && Leave(fill);
    }
    const bool changed = Toggle(fill, inside);
    return (edge.fill1 && Toggle(*edge.fill1, inside_[edge.index1])) || changed;
  }

  void Clear();

  // False when every change since the last call lay too deep to alter what Collect gives: where no clip is in
  // play and more fills show than are painted, one that comes or goes below those that are painted first.
  bool TakeVisibleChange() {
    const bool changed = (watch_ & kNoVisibleChange) == 0;
    watch_ |= kNoVisibleChange;
    return changed;
  }

  // Tells apart what Collect would give: where no clip is in play, the sum of the fingerprints of the fills
  // that show, so that changes among hidden ones leave it as it was; otherwise that of all the active fills.
  uint64_t StackKey() const {
    if (top_ == 0) return 0;
    if (clipped_ != 0) return fingerprint_;
    if (deep_) [[unlikely]]
      return DeepStackKey();
    // Once asked for, it is kept up to date as fills come and go, until a change of the deepest.
    if ((watch_ & kKeyKept) == 0) {
      key_ = ShownKey();
      watch_ |= kKeyKept;
    }
    return key_;
  }

  // True when what shows is one opaque colour, which is then FlatColor.
  bool FoldPlainColors() {
    const int count = top_ + 1 - cover_;
    // While the fills are in the tree, the array has no cover.
    if (cover_ == kNoCover || count > depth_) return deep_ && DeepFoldPlainColors();
    const Entry* entries = &entries_[cover_];
    int i = folded_;
    WidePixel color = folds_[i];
    // Over nothing, the cover's colour is itself.
    if (i == 0) {
      const FillPassState& pass = entries[0].fill->pass;
      if (!pass.plain) return false;
      folds_[1] = color = pass.wideColor & kWideChannelMask;
      i = 1;
    }
    for (; i < count; ++i) {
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

  // Where no clip is in play and only plain colours show above a cover, their composite, as a stack of them
  // collected and composited from the bottom up would have it. Otherwise false.
  bool CompositePlainColors(WidePixel& color) const {
    if (deep_) [[unlikely]]
      return DeepCompositePlainColors(color);
    if (clipped_ != 0 || cover_ == kNoCover) return false;
    const Entry* entries = entries_.data();
    const bool complete = top_ - cover_ < depth_;
    const FillPassState& cover = entries[cover_].fill->pass;
    if (!cover.plain) return false;
    WidePixel composite = cover.wideColor & kWideChannelMask;  // Over nothing.
    for (int i = complete ? cover_ + 1 : top_ - depth_ + 2; i <= top_; ++i) {
      const FillPassState& pass = entries[i].fill->pass;
      if (!pass.plain) return false;
      composite = WideOver(pass.wideColor, composite);
    }
    color = composite;
    return true;
  }

  // Appends the fills that show, topmost first. When there are too many, the deepest takes the last place and
  // false is returned.
  bool Collect(std::vector<RasterFill*>& fills) const;

 private:
  // Entry 0 is a sentinel below all layers.
  static constexpr int kNoCover = 0;
  // In a stack of up to this many a place is searched for one step at a time, in a deeper one by halves.
  static constexpr int kShortStack = 16;
  // Sets a stack that has lost fills apart from the same fills without the loss.
  static constexpr uint64_t kTruncatedKey = 0x5851F42D4C957F2D;

  // A clip fill, or a fill that shows only inside one. Neither is plain.
  static bool IsClipped(const RasterFill& fill) {
    return !fill.pass.plain && (fill.pass.clip || fill.Kind() == FillKind::Clip);
  }

  struct Entry {
    uint64_t layer = 0;
    RasterFill* fill = nullptr;
  };

  // Makes room for a fill of `layer` below those of the same layer, in a stack whose top is now `top`, and
  // returns its place. Most fills go on top.
  int PlaceFor(uint64_t layer, int top) {
    Entry* entries = entries_.data();
    if (top > kShortStack && entries[top - 1].layer >= layer) return PlaceInDeepStack(layer, top);
    int place = top;
    for (; entries[place - 1].layer >= layer; --place) entries[place] = entries[place - 1];
    return place;
  }
  int PlaceInDeepStack(uint64_t layer, int top);
  // The first of `count` entries from `first` on whose layer is not below `layer`, by a binary search whose
  // steps do not branch. The last entry's layer must not be below it.
  static const Entry* FirstOfLayer(const Entry* first, int count, uint64_t layer);

  // Removes an active fill from the array, closing the gap, and returns where it was.
  int TakeOut(const RasterFill& fill) {
    Entry* entries = entries_.data();
    int place = top_;
    if (top_ > kShortStack && entries[place].fill != &fill) {
      place = PlaceInDeepStack(fill);
      std::copy(entries + place + 1, entries + top_ + 1, entries + place);
      return place;
    }
    for (Entry moving = entries[place]; moving.fill != &fill;) std::swap(moving, entries[--place]);
    return place;
  }
  int PlaceInDeepStack(const RasterFill& fill) const;

  // StackKey from the array, where no clip is in play.
  uint64_t ShownKey() const {
    const Entry* entries = entries_.data();
    const int bottom = std::max(cover_, 1);
    int from = bottom;
    uint64_t key = 0;
    if (top_ - bottom >= depth_) {
      key = entries[bottom].fill->pass.fingerprint + kTruncatedKey;
      from = top_ - depth_ + 2;
    }
    for (int i = from; i <= top_; ++i) key += entries[i].fill->pass.fingerprint;
    return key;
  }

  // After a fill that is not a cover came to `place` above the topmost cover. Where more fills show than are
  // painted before and after, and it lies below those painted first, what is painted stays as it was, unless
  // a clip is in play; where it lies among them, the lowest of them drops out of the key.
  void AfterEntering(int place, const RasterFill& fill) {
    const int bottom = std::max(cover_, 1);
    const int below = top_ - 1 - bottom;  // Of the fills that showed, how many above the deepest.
    if (place == bottom || below < depth_) {
      key_ += fill.pass.fingerprint;
      watch_ &= place != bottom && below + 1 < depth_ ? kKeyKept : 0;
      return;
    }
    const int lowest = top_ - depth_ + 2;  // The lowest of those painted first.
    if (place >= lowest) {
      key_ += fill.pass.fingerprint - entries_[lowest - 1].fill->pass.fingerprint;
      watch_ &= kKeyKept;
    } else if (clipped_ != 0) {
      watch_ &= kKeyKept;
    }
  }

  // After a fill left `place`, above the topmost cover; likewise.
  void AfterLeaving(int place, const RasterFill& fill) {
    const int bottom = std::max(cover_, 1);
    const int below = top_ + 1 - bottom;
    if (place == bottom || below <= depth_) {
      key_ -= fill.pass.fingerprint;
      watch_ &= place != bottom && below < depth_ ? kKeyKept : 0;
      return;
    }
    const int lowest = top_ - depth_ + 3;  // As it was.
    if (place >= lowest) {
      key_ += entries_[lowest - 1].fill->pass.fingerprint - fill.pass.fingerprint;
      watch_ &= kKeyKept;
    } else if (clipped_ != 0 || IsClipped(fill)) {
      watch_ &= kKeyKept;
    }
  }

  [[gnu::always_inline]] bool Toggle(RasterFill& fill, int32_t& inside) {
    const bool wasInside = inside != 0;
    inside = !wasInside;
    return wasInside ? Leave(fill) : Enter(fill);
  }
  bool IsInsideItsClips(const RasterFill& fill) const;

  [[gnu::always_inline]] bool Enter(RasterFill& fill) {
    fingerprint_ += fill.pass.fingerprint;
    clipped_ += IsClipped(fill);
    if (top_ >= enterSlowlyAt_) [[unlikely]] {
      if (deep_ || top_ >= deepFrom_) return DeepEnter(fill);
      entries_.resize(2 * entries_.size());
      enterSlowlyAt_ = RoomUntil();
    }
    int place = ++top_;
    Entry* entries = entries_.data();
    const uint64_t layer = fill.pass.layer;
    place = PlaceFor(layer, place);
    entries[place] = {layer, &fill};
    if (place <= cover_) {
      ++cover_;
      return false;
    }
    if (fill.pass.covers) {
      cover_ = place;
      watch_ = 0;
    }
    folded_ = std::min(folded_, place - cover_);
    if (watch_ != 0) AfterEntering(place, fill);
    return true;
  }

  [[gnu::always_inline]] bool Leave(const RasterFill& fill) {
    Entry* entries = entries_.data();
    fingerprint_ -= fill.pass.fingerprint;
    clipped_ -= IsClipped(fill);
    if (deep_) [[unlikely]]
      return DeepLeave(fill);
    const int place = TakeOut(fill);
    --top_;
    if (place < cover_) {
      --cover_;
      return false;
    }
    folded_ = std::min(folded_, place - cover_);
    if (place == cover_) {
      watch_ = 0;
      do --cover_;
      while (cover_ != kNoCover && !entries[cover_].fill->pass.covers);
    } else if (watch_ != 0) {
      AfterLeaving(place, fill);
    }
    return true;
  }

  // The count of active fills from which Enter must make room in the array, or move the fills to the tree.
  int RoomUntil() const { return std::min(deepFrom_, static_cast<int>(entries_.size()) - 1); }

  bool DeepEnter(RasterFill& fill);
  bool DeepLeave(const RasterFill& fill);
  uint64_t DeepStackKey() const;
  bool DeepFoldPlainColors();
  bool DeepCompositePlainColors(WidePixel& color) const;
  bool DeepCollect(std::vector<RasterFill*>& fills) const;
  // The fills that Collect would give where no clip is in play, topmost first; returns how many, or the
  // negated count when the stack is cut short and the deepest is in the last place.
  int DeepShown(std::array<RasterFill*, kMaxDepth>& shown) const;

  int depth_;
  int deepFrom_;
  std::vector<Entry> entries_;  // Unless `deep` holds them.
  int enterSlowlyAt_;           // RoomUntil(), or 0 while the fills are in the tree.
  int top_ = 0;                 // How many fills are active.
  int cover_ = kNoCover;
  int folded_ = 0;
  int clipped_ = 0;           // How many of the active fills are clips or clipped.
  uint64_t fingerprint_ = 0;  // The sum of those of all the active fills.
  // What Enter and Leave watch for: whether no visible change has come since the last TakeVisibleChange,
  // and whether key_ is StackKey, as the array gives it.
  static constexpr uint8_t kNoVisibleChange = 1;
  static constexpr uint8_t kKeyKept = 2;
  mutable uint8_t watch_ = 0;
  mutable uint64_t key_ = 0;
  bool deep_ = false;
  std::vector<int32_t>
      inside_;  // By fill: 0 or 1, or a winding number, at the point that the sweep has reached.
  DeepFillStack deepStack_{inside_};
  std::array<WidePixel, kMaxDepth + 1> folds_{};  // Element n: the composite of n fills from the cover up.
};

}  // namespace lirra
