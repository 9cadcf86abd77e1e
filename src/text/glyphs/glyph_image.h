// From a distance field to pixels: coverage rises in a straight line between two distances from the outline.
#pragma once

#include <cstddef>

#include "render/raster/glyph_run_list.h"

namespace lirra {

class DistanceFieldGlyph;
struct GlyphPlacement;

namespace GlyphImage {

size_t ByteSize(const GlyphPlacement& placement);
GlyphCoverage Rasterize(const DistanceFieldGlyph& field, const GlyphPlacement& placement,
                        GlyphCutoffs cutoffs);

}  // namespace GlyphImage
}  // namespace lirra
