// Combining premultiplied pixels with a backdrop, by source over or by a blend mode.
#pragma once

#include "render/raster/blend_mode.h"
#include "render/raster/paint/span_routines.h"
#include "render/raster/pixel.h"

namespace lirra {

inline void FillSpan(Pixel color, Pixel* out, int count) { SpanRoutines::Best().fill(color, out, count); }

inline void AlphaOverSolid(Pixel color, Pixel* backdrop, int count) {
  SpanRoutines::Best().alphaOverSolid(color, backdrop, count);
}

inline void AlphaOverSpan(const Pixel* source, Pixel* backdrop, int count) {
  SpanRoutines::Best().alphaOverSpan(source, backdrop, count);
}

void BlendSpan(const Pixel* source, Pixel* backdrop, int count, BlendMode mode);

inline Pixel BlendPixel(Pixel source, Pixel backdrop, BlendMode mode) {
  BlendSpan(&source, &backdrop, 1, mode);
  return backdrop;
}

}  // namespace lirra
