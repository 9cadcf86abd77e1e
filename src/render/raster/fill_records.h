// What a builder says about a gradient or a bitmap fill before it is prepared.
#pragma once

#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "render/raster/bitmap_buffer.h"
#include "render/raster/color_transform.h"
#include "render/raster/gradient_ramp.h"

namespace lirra {

// The codes of the movie format. Any other draws as Linear.
enum class GradientType : uint8_t { Linear = 0x10, Radial = 0x12, Focal = 0x13 };
// Likewise; any other pads.
enum class GradientSpread : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };

struct GradientRecord {
  GradientType type = GradientType::Linear;
  GradientSpread spread = GradientSpread::Pad;
  GradientInterpolation interpolation = GradientInterpolation::Srgb;
  int16_t focalRatio = 0;  // 8.8
  GradientStops stops;
  Matrix matrix;  // As the shape gives it; kept for the builder.
  // From target pixels times 256 to a space in which the gradient's square spans -2^22 to 2^22.
  Matrix inverse;
};

struct BitmapFillRecord {
  bool clamp = false;  // Edge pixels go on outside the bitmap; otherwise it is tiled.
  bool allowSmoothing = true;
  BitmapBuffer source;
  Matrix matrix;   // As the shape gives it; kept for the builder.
  Matrix inverse;  // From target pixels to source pixels, with 16.16 translations.
  ColorTransform colorTransform;
};

// What a fill's outline covers without and with a scale-9 grid. The fill is stretched from one to the other.
struct FillBounds {
  Rect plain = Rect::Empty();
  Rect gridMapped = Rect::Empty();
};

}  // namespace lirra
