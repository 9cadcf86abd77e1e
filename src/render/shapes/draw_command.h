// The steps of a drawing, with coordinates and widths in twips.
#pragma once

#include <cstdint>
#include <variant>

#include "foundation/geometry/color.h"
#include "foundation/geometry/point.h"
#include "render/raster/line_style_flags.h"

namespace lirra {
namespace Draw {

struct MoveTo {
  Point to;
};
struct LineTo {
  Point to;
};
struct CurveTo {
  Point control;
  Point to;
};

struct SolidFill {
  Rgba8 color;
};
// Gradients and bitmaps are large, so these three hold their places in the drawing's own lists.
struct GradientFill {
  uint32_t index;
};
struct BitmapFill {
  uint32_t index;
};
struct LineGradient {
  uint32_t index;
};
struct EndFill {};

struct Line {
  Rgba8 color;
  uint16_t width;
  uint16_t miterLimit;  // 8.8; 0 unless its joins are miters.
  LineStyleFlags flags;
};
struct NoLine {};

}  // namespace Draw

using DrawCommand = std::variant<Draw::MoveTo, Draw::LineTo, Draw::CurveTo, Draw::SolidFill, Draw::GradientFill,
                                 Draw::BitmapFill, Draw::LineGradient, Draw::EndFill, Draw::Line, Draw::NoLine>;

}  // namespace lirra
