// Makes the fills and edges of shapes, morphs and glyphs from their records. Records that are cut short or
// senseless give what came before them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/curve.h"
#include "render/raster/edge_builder.h"
#include "render/shapes/shape_styles.h"

namespace lirra::ShapeBuilder {

// For a shape or a morph.
void Build(const ShapeInstance& shape, RenderNodes& nodes);

// A glyph has no styles: it is filled by non-zero winding. `matrix` leads from font units to sub-pixels.
void BuildGlyph(std::span<const uint8_t> outline, const Matrix& matrix, RasterFill& fill, RenderNodes& nodes);

// A glyph's outline read under a matrix without its translation. Points are mapped first and moved after, so
// the same outline placed at any translation gives exactly the edges that reading it there would give.
struct GlyphPath {
  struct Step {
    Curve edge;
    bool isEdge = false;
    bool fill0 = false;  // A change of fills: which sides of the edges that follow are inside.
    bool fill1 = false;
  };
  std::vector<Step> steps;
};
GlyphPath ReadGlyph(std::span<const uint8_t> outline, const Matrix& matrix);
void BuildGlyph(const GlyphPath& path, Point translation, RasterFill& fill, EdgeList& edges,
                const EdgeBuilder::Settings& settings);

}  // namespace lirra::ShapeBuilder
