// The loops that most pixels pass through. The portable forms define the result; a table of forms for the
// processor in hand, equal to them bit for bit, is chosen once.
#pragma once

#include <array>

#include "render/raster/paint/sample_ray.h"
#include "render/raster/pixel.h"

namespace lirra {

struct SpanRoutines {
  static const SpanRoutines& Portable();
  // Null where the processor or the build has no SSE2.
  static const SpanRoutines* Sse2();

  static const SpanRoutines& Best() {
    static const SpanRoutines& best = Sse2() ? *Sse2() : Portable();
    return best;
  }

  void (*fill)(Pixel color, Pixel* out, int count);
  void (*alphaOverSolid)(Pixel color, Pixel* backdrop, int count);
  void (*alphaOverSpan)(const Pixel* source, Pixel* backdrop, int count);
  // As alphaOverSpan, for pixels straight from an image: those with alpha 0 are ignored whatever their
  // colour.
  void (*compositeArgb32Span)(const Pixel* source, Pixel* backdrop, int count);
  std::array<BitmapSampler, 3> sampleSmoothArgb32;  // By Smoothing.
};

}  // namespace lirra
