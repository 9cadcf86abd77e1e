#include "render/raster/scan/edge_table.h"

#include <algorithm>

namespace lirra {

void EdgeTable::Reset(const Rect& clip) {
  const bool hasArea = clip.Width() > 0;
  clipTop_ = hasArea ? clip.ymin : 0;
  clipBottom_ = hasArea ? clip.ymax : 0;
  top_ = clipBottom_;
  bottom_ = clipTop_;
  rowStarts_.assign(clipBottom_ - clipTop_ + 1, 0);
  edges_.Clear();
  filed_.Clear();
  sealed_ = true;
}

size_t EdgeTable::Insert(std::span<const RasterEdge> edges) {
  const size_t before = edges_.size();
  if (!edges_.Reserve(before + edges.size()) || !filed_.Reserve(before + edges.size())) return 0;
  for (const RasterEdge& edge : edges) {
    const int top = std::max<int>(edge.y0, clipTop_);
    const int bottom = std::min<int>(edge.y1, clipBottom_);
    if (top >= bottom || !edge.fill0) continue;
    if (!edges_.Push(edge)) break;
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
  }
  sealed_ = sealed_ && edges_.size() == before;
  return edges_.size() - before;
}

// A counting sort. Within a row the last inserted come first, as they always have: the order of edges that
// cross a sub-scanline at the same x decides nothing that shows, but is kept all the same.
void EdgeTable::Seal() {
  if (sealed_) return;
  sealed_ = true;
  std::fill(rowStarts_.begin(), rowStarts_.end(), 0);
  if (!filed_.Resize(edges_.size())) return;  // Cannot happen, since Insert made room; nothing is painted.
  for (const RasterEdge& edge : edges_) ++rowStarts_[RowOf(edge) + 1];
  for (size_t row = 1; row < rowStarts_.size(); ++row) rowStarts_[row] += rowStarts_[row - 1];
  std::vector<uint32_t> next(rowStarts_.begin(), rowStarts_.end() - 1);
  for (size_t i = edges_.size(); i-- > 0;) filed_[next[RowOf(edges_[i])]++] = edges_[i];
}

}  // namespace lirra
