#include "render/dirty_rect_list.h"

#include <algorithm>
#include <cstdint>

namespace lirra {
namespace {

int64_t AreaOf(const Rect& rect) { return int64_t{rect.Width()} * rect.Height(); }

// The area that would be repainted for nothing if the two became one.
int64_t WasteOfUnion(const Rect& a, const Rect& b) { return AreaOf(Rect::Union(a, b)) - AreaOf(a) - AreaOf(b); }

bool ShareArea(const Rect& a, const Rect& b) {
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// The rows that both cover go, in their full width, to the part above or to the part below.
void SplitOverlap(Rect& a, Rect& b) {
  const Rect middle{std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), std::max(a.ymin, b.ymin), std::min(a.ymax, b.ymax)};
  Rect top = a.ymin < b.ymin ? a : b;
  Rect bottom = a.ymax > b.ymax ? a : b;
  top.ymax = middle.ymin;
  bottom.ymin = middle.ymax;
  Rect& joined = WasteOfUnion(top, middle) < WasteOfUnion(bottom, middle) ? top : bottom;
  joined = Rect::Union(joined, middle);
  a = top;
  b = bottom;
}

}  // namespace

void DirtyRectList::Append(const Rect& rect) {
  if (count_ == kCapacity) MergeBestPair(true);
  rects_[count_++] = rect;
}

void DirtyRectList::Add(const Rect& rect) {
  Append(rect);
  MergeBestPair(count_ == kCapacity);
}

void DirtyRectList::Normalize() {
  while (MergeBestPair(false)) {
  }
  for (int i = 0; i < count_; ++i) {
    for (int j = i + 1; j < count_; ++j) {
      if (ShareArea(rects_[i], rects_[j])) SplitOverlap(rects_[i], rects_[j]);
    }
  }
}

void DirtyRectList::Offset(int32_t dx, int32_t dy) {
  for (int i = 0; i < count_; ++i) rects_[i].Offset(dx, dy);
}

bool DirtyRectList::MergeBestPair(bool force) {
  int64_t leastWaste = force ? INT64_MAX : 0;
  int kept = -1;
  int dropped = -1;
  for (int i = 0; i < count_; ++i) {
    for (int j = i + 1; j < count_; ++j) {
      const int64_t waste = WasteOfUnion(rects_[i], rects_[j]);
      if (waste >= leastWaste) continue;
      leastWaste = waste;
      kept = i;
      dropped = j;
    }
  }
  if (kept < 0) return false;
  rects_[kept] = Rect::Union(rects_[kept], rects_[dropped]);
  std::shift_left(rects_.begin() + dropped, rects_.begin() + count_--, 1);
  return true;
}

}  // namespace lirra
