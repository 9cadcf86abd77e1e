// Splits the unit square until each cell that the outline may pass through is described well enough by a
// leaf. True distances are taken only at the nodes of one fine grid, once each, and neighboring cells share
// them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/outline_features.h"

namespace lirra {

class DistanceFieldBuilder {
 public:
  DistanceFieldBuilder(const OutlineFeatures& outline, int maxLevel, DistanceFieldGlyph& field);

  void Build();

 private:
  struct Sample {
    static constexpr FeatureId kNotTaken = 0xFFFF;

    float distance = 0;
    FeatureId feature = kNotTaken;
  };
  struct Node {
    Vec2 point;
    Sample sample;
  };
  using CellNodes = std::array<Node, FieldLeaf::kPatchValues>;
  struct Leaf {
    CellKind kind = CellKind::OnePatch;
    std::array<double, FieldLeaf::kMaxValues> values{};
  };
  // What the nodes of a cell are nearest to, when that is two edges or the corner between them.
  struct Crease {
    std::array<FeatureId, 2> edges;
    const OutlineCorner* corner;
  };
  // The winding number from `x` on.
  struct WindingStep {
    double x;
    int winding;
  };

  Sample SampleDistance(Vec2 point);
  bool IsInside(Vec2 point, size_t row);

  void Subdivide(size_t index, const FieldCell& cell, int level);
  // Nothing when the cell has to be split.
  std::optional<Leaf> FindLeaf(const FieldCell& cell, int level);
  double ErrorOf(const Leaf& leaf, const FieldCell& cell);
  std::optional<Crease> FindCrease(const CellNodes& nodes) const;
  std::optional<Leaf> MakeCreaseLeaf(const CellNodes& nodes, const Crease& crease) const;
  void Store(size_t index, const Leaf& leaf);

  const OutlineFeatures& outline_;
  const int maxLevel_;
  const size_t gridSteps_;
  DistanceFieldGlyph& field_;
  std::vector<Sample> grid_;
  std::vector<std::optional<std::vector<WindingStep>>> rows_;
  int creaseValues_ = 0;
};

}  // namespace lirra
