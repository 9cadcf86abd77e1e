// The signed distance to a glyph's outline over the unit square, positive inside, as a quadtree that is fine
// only near the outline. One field serves every size, position and angle at which the glyph is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/glyphs/field_leaf.h"
#include "text/glyphs/glyph_outline.h"

namespace lirra {

class DistanceFieldGlyph {
 public:
  static constexpr int kFinestLevel = 7;
  // The error, in sides of the unit square, below which a cell is not split.
  static constexpr double kTolerance = 0.0002;

  // Cells are halved at most `maxLevel` times. Null for an outline with no segment or with too many.
  static std::shared_ptr<const DistanceFieldGlyph> Build(const GlyphOutline& outline, int maxLevel);

  const GlyphFrame& Frame() const { return frame_; }
  double Distance(Vec2 point) const;
  size_t ByteSize() const {
    return sizeof *this + cells_.size() * sizeof(Cell) + samples_.size() * sizeof(int16_t);
  }

 private:
  friend class DistanceFieldBuilder;

  static constexpr double kSamplesPerUnit = 32768;

  struct Cell {
    CellKind kind : 8 = CellKind::Split;
    uint32_t start : 24 = 0;  // Of its four quarters in cells_, or of its values in samples_.
  };

  GlyphFrame frame_;
  std::vector<Cell> cells_;  // The root is first.
  std::vector<int16_t> samples_;
};

}  // namespace lirra
