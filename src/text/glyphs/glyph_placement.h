// Where a glyph's unit square falls on the pixel grid. Grid fitting stretches and shifts it until the ends of
// the glyph's alignment zones lie between pixels, which makes small text crisp. Here y points up, and the
// centers of pixels are at whole coordinates.
#pragma once

#include <cstdint>
#include <optional>

#include "text/glyphs/glyph_outline.h"
#include "text/glyphs/grid_fit.h"

namespace lirra {

struct GlyphRenderParameters {
  Vec2 position{};  // Of the pen, in pixels.
  double size = 0;  // Of the em, before `scale`.
  Vec2 scale{1, 1};
  double rotation = 0;  // In radians, counterclockwise. A rotated glyph is not fitted.
  bool subPixel = false;
  GridFit gridFit = GridFit::None;
};

// What grid fitting did to a glyph along the line.
struct GlyphFit {
  double stretch = 1;
  double shift = 0;  // In pixels.
};

struct GlyphPlacement {
  // Nothing for a glyph without area, or whose image would not lie within 16-bit coordinates.
  static std::optional<GlyphPlacement> Compute(const GlyphFrame& frame,
                                               const GlyphRenderParameters& parameters);

  // The image's box.
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t width = 0;
  int32_t height = 0;
  // From a column and a row of the image to the unit square.
  Vec2 firstSample;
  Vec2 columnStep;
  Vec2 rowStep;
  double unitsPerPixel = 0;
  bool subPixel = false;
  GlyphFit fit;
};

}  // namespace lirra
