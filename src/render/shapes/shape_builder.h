// Makes the fills and edges of shapes, morphs and glyphs from their records. Records that are cut short or
// senseless give what came before them.
#pragma once

#include <cstdint>
#include <span>

#include "render/shapes/shape_styles.h"

namespace lirra::ShapeBuilder {

// For a shape or a morph.
void Build(const ShapeInstance& shape, RenderNodes& nodes);

// A glyph has no styles: it is filled by non-zero winding. `matrix` leads from font units to sub-pixels.
void BuildGlyph(std::span<const uint8_t> outline, const Matrix& matrix, RasterFill& fill, RenderNodes& nodes);

}  // namespace lirra::ShapeBuilder
