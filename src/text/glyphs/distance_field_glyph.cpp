#include "text/glyphs/distance_field_glyph.h"

#include "text/glyphs/distance_field_builder.h"

namespace lirra {

std::shared_ptr<const DistanceFieldGlyph> DistanceFieldGlyph::Build(const GlyphOutline& outline,
                                                                    int maxLevel) {
  if (outline.nodes.empty() || outline.nodes.size() > GlyphOutline::kMaxNodes) return nullptr;
  auto field = std::make_shared<DistanceFieldGlyph>();
  field->frame_ = GlyphFrame::Of(outline);
  const std::optional<OutlineFeatures> features = OutlineFeatures::Find(outline, field->frame_);
  if (!features) return nullptr;
  DistanceFieldBuilder(*features, std::clamp(maxLevel, 0, kFinestLevel), *field).Build();
  return field;
}

double DistanceFieldGlyph::Distance(Vec2 point) const {
  // Each level takes one bit of the point's place on the finest grid.
  constexpr int kSide = 1 << kFinestLevel;
  const int column = static_cast<int>(std::clamp(point.x * kSide, 0.0, kSide - 1.0));
  const int row = static_cast<int>(std::clamp(point.y * kSide, 0.0, kSide - 1.0));
  Cell cell = cells_.front();
  int shift = kFinestLevel;
  while (cell.kind == CellKind::Split) {
    --shift;
    cell = cells_[cell.start + (column >> shift & 1) + 2 * (row >> shift & 1)];
  }
  const double size = static_cast<double>(1 << shift) / kSide;
  const FieldCell area{{(column >> shift) * size, (row >> shift) * size}, size};
  return FieldLeaf::Evaluate(cell.kind, &samples_[cell.start], 1 / kSamplesPerUnit, area, point);
}

}  // namespace lirra
