#include "render/raster/scan/edge_table.h"

#include <algorithm>

namespace lirra {

void EdgeTable::Reset(const Rect& clip) {
  const bool hasArea = clip.Width() > 0;
  clipTop_ = hasArea ? clip.ymin : 0;
  clipBottom_ = hasArea ? clip.ymax : 0;
  top_ = clipBottom_;
  bottom_ = clipTop_;
  firstInRow_.assign(clipBottom_ - clipTop_, kNone);
  edges_.Clear();
}

size_t EdgeTable::Insert(std::span<const RasterEdge> edges) {
  const size_t before = edges_.size();
  if (!edges_.Reserve(before + edges.size())) return 0;
  for (const RasterEdge& edge : edges) {
    const int top = std::max<int>(edge.y0, clipTop_);
    const int bottom = std::min<int>(edge.y1, clipBottom_);
    if (top >= bottom || !edge.fill0) continue;
    uint32_t& first = firstInRow_[top - clipTop_];
    if (!edges_.Push({edge, first})) break;
    first = static_cast<uint32_t>(edges_.size() - 1);
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
  }
  return edges_.size() - before;
}

}  // namespace lirra
