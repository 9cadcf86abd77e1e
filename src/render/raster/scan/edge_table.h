// The edges of a pass, filed under the first sub-scanline of the clip that crosses them.
#pragma once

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

  bool IsEmpty() const { return edges_.empty(); }
  // The sub-scanlines from Top to Bottom - 1 cross an edge and lie in the clip.
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }

  template <typename Visit>
  void ForEachStartingAt(int y, Visit visit) const {
    for (uint32_t i = firstInRow_[y - clipTop_]; i != kNone; i = edges_[i].nextInRow) visit(edges_[i].edge);
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct FiledEdge {
    RasterEdge edge;
    uint32_t nextInRow;
  };

  Buffer<FiledEdge> edges_;
  std::vector<uint32_t> firstInRow_;
  int clipTop_ = 0;
  int clipBottom_ = 0;
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace lirra
