// Boxes around ever smaller stretches of an outline's segments. Segments that follow one another lie close
// together, so halving their list makes a good tree, in which any stretch can also be searched alone.
#pragma once

#include <cstddef>
#include <vector>

#include "text/glyphs/outline_segment.h"

namespace lirra {

struct SegmentRange {
  size_t first = 0;
  size_t end = 0;
};

class SegmentTree {
 public:
  struct Nearest {
    size_t segment = 0;
    OutlineSegment::Foot foot{0, Box2::kFar};
  };

  // There must be at least one.
  explicit SegmentTree(std::vector<OutlineSegment> segments);

  const OutlineSegment& operator[](size_t index) const { return segments_[index]; }
  SegmentRange All() const { return {0, segments_.size()}; }

  Nearest FindNearest(Vec2 point, SegmentRange among) const;
  // In no particular order.
  std::vector<RowCrossing> Crossings(double y, SegmentRange among) const;

 private:
  struct Branch {
    size_t node;
    SegmentRange range;

    size_t Middle() const { return (range.first + range.end) / 2; }
    bool IsLeaf() const { return range.end - range.first == 1; }
    bool Misses(SegmentRange other) const { return range.end <= other.first || other.end <= range.first; }
    // Nodes are stored in preorder, and a branch of n segments has 2n - 1 of them.
    Branch Low() const { return {node + 1, {range.first, Middle()}}; }
    Branch High() const { return {node + 2 * (Middle() - range.first), {Middle(), range.end}}; }
  };

  const Box2& Build(Branch branch);
  void Search(Branch branch, Vec2 point, SegmentRange among, Nearest& nearest) const;
  void AddCrossings(Branch branch, double y, SegmentRange among, std::vector<RowCrossing>& crossings) const;

  std::vector<OutlineSegment> segments_;
  std::vector<Box2> boxes_;
};

}  // namespace lirra
