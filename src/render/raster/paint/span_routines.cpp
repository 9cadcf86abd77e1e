#include "render/raster/paint/span_routines.h"

#include <algorithm>

#include "render/raster/paint/bitmap_samplers.h"

namespace lirra {
namespace {

void FillPortable(Pixel color, Pixel* out, int count) { std::fill_n(out, count, color); }

void AlphaOverSolidPortable(Pixel color, Pixel* backdrop, int count) {
  for (int i = 0; i < count; ++i) backdrop[i] = AlphaOver(color, backdrop[i]);
}

void AlphaOverSpanPortable(const Pixel* source, Pixel* backdrop, int count) {
  for (int i = 0; i < count; ++i) backdrop[i] = AlphaOver(source[i], backdrop[i]);
}

void CompositeArgb32SpanPortable(const Pixel* source, Pixel* backdrop, int count) {
  for (int i = 0; i < count; ++i) {
    if (AlphaOf(source[i]) != 0) backdrop[i] = AlphaOver(source[i], backdrop[i]);
  }
}

}  // namespace

const SpanRoutines& SpanRoutines::Portable() {
  static const SpanRoutines kRoutines = {
      FillPortable,
      AlphaOverSolidPortable,
      AlphaOverSpanPortable,
      CompositeArgb32SpanPortable,
      {PortableSmoothSampler(BufferFormat::Argb32, Smoothing::CoarseOpaque),
       PortableSmoothSampler(BufferFormat::Argb32, Smoothing::Coarse),
       PortableSmoothSampler(BufferFormat::Argb32, Smoothing::Fine)},
  };
  return kRoutines;
}

}  // namespace lirra
