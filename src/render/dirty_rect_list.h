// A few rectangles that together cover whatever was added. Each costs a pass of the rasterizer, so when there
// are too many, the two whose union wastes the least area become one.
#pragma once

#include <array>

#include "foundation/geometry/rect.h"

namespace lirra {

class DirtyRectList {
 public:
  static constexpr int kCapacity = 4;

  // Merges a pair first if the list is full.
  void Append(const Rect& rect);
  // Appends and then merges at most one pair, which always leaves a place free.
  void Add(const Rect& rect);
  // Merges what is cheaper as one, and cuts what still overlaps apart.
  void Normalize();
  void Offset(int32_t dx, int32_t dy);
  void Clear() { count_ = 0; }

  bool IsEmpty() const { return count_ == 0; }
  int Count() const { return count_; }
  const Rect* begin() const { return rects_.data(); }
  const Rect* end() const { return rects_.data() + count_; }

 private:
  // Unless forced, only a pair whose union is smaller than its two areas together.
  bool MergeBestPair(bool force);

  std::array<Rect, kCapacity> rects_;
  int count_ = 0;
};

}  // namespace lirra
