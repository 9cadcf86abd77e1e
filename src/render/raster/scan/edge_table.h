// The edges of a pass, filed under the first sub-scanline of the clip that crosses them. Before the sweep
// they are laid out row by row in one piece of memory, so that even a frame of a million edges activates them
// in the order in which they lie.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/rect.h"
#include "foundation/memory/buffer.h"
#include "render/raster/raster_edge.h"

namespace lirra {

class EdgeTable {
 public:
  void Reset(const Rect& clip);
  // Returns how many edges were taken. When memory runs out, none is.
  size_t Insert(std::span<const RasterEdge> edges);
  // Lays the edges out by row. Needs no memory, since Insert made room for it.
  void Seal();

  bool IsEmpty() const { return edges_.empty(); }
  // The sub-scanlines from Top to Bottom - 1 cross an edge and lie in the clip.
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }

  // All of them, row by row, and the sub-scanline at which each starts. Only once sealed.
  std::span<const RasterEdge> Filed() const { return std::span(filed_.data(), filed_.size()); }
  int ArrivalOf(const RasterEdge& edge) const { return std::max<int>(edge.y0, clipTop_); }

  // Those that start at the sub-scanline, the last inserted first. Only once sealed.
  std::span<const RasterEdge> StartingAt(int y) const {
    const size_t row = y - clipTop_;
    return std::span(filed_.data() + rowStarts_[row], rowStarts_[row + 1] - rowStarts_[row]);
  }

 private:
  int RowOf(const RasterEdge& edge) const { return std::max<int>(edge.y0, clipTop_) - clipTop_; }

  Buffer<RasterEdge> edges_;  // As inserted.
  Buffer<RasterEdge> filed_;  // By row, once sealed.
  bool sealed_ = true;
  std::vector<uint32_t> rowStarts_;  // Of each row in `filed_`, and the end of the last.
  int clipTop_ = 0;
  int clipBottom_ = 0;
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace lirra
