// A glyph's outline in the unit square, cut into features: smooth edges, and the corners between them. The
// distance to one edge is a smooth function, which a small patch can follow; the distance to the whole
// outline has creases wherever the nearest feature changes. Signed distances are positive inside the glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/glyphs/glyph_outline.h"
#include "text/glyphs/segment_tree.h"

namespace lirra {

// Edges have even ids. The corner at the end of an edge, if there is one, has the next id.
using FeatureId = uint16_t;

constexpr bool IsCornerId(FeatureId id) { return id % 2 == 1; }

struct OutlineCorner {
  Vec2 point;
  // Both leave the corner, and the glyph lies to the right of the first.
  std::array<Vec2, 2> directions;
  std::array<FeatureId, 2> edges;

  // Whether the points that are nearest to the corner itself lie inside the glyph.
  bool IsConcave() const { return directions[0].Cross(directions[1]) > 0; }
};

class OutlineFeatures {
 public:
  struct Nearest {
    double distance;  // Without a sign.
    FeatureId feature;
  };

  // Nothing when the outline has no segment.
  static std::optional<OutlineFeatures> Find(const GlyphOutline& outline, const GlyphFrame& frame);

  Nearest NearestFeature(Vec2 point) const;
  double SignedDistanceToEdge(Vec2 point, FeatureId edge) const;
  const std::optional<OutlineCorner>& CornerAfter(FeatureId edge) const { return edges_[edge / 2].corner; }
  std::vector<RowCrossing> Crossings(double y) const { return tree_.Crossings(y, tree_.All()); }

 private:
  struct Edge {
    SegmentRange segments;
    bool reversed;  // The glyph lies to its left.
    std::optional<OutlineCorner> corner{};
  };
  // The features that are nearest when a segment's start, its inside or its end is.
  struct SegmentIds {
    FeatureId start;
    FeatureId inner;
    FeatureId end;
  };

  explicit OutlineFeatures(SegmentTree tree) : tree_(std::move(tree)), ids_(tree_.All().end) {}

  bool IsReversed(SegmentRange contour) const;
  size_t EndOfEdge(size_t first, size_t contourEnd) const;
  void AddEdges(SegmentRange contour);
  void AddCornerIfSharp(size_t before, size_t after);

  SegmentTree tree_;
  std::vector<SegmentIds> ids_;
  std::vector<Edge> edges_;
};

}  // namespace lirra
