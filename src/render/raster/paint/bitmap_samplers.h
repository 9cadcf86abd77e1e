// The inner loops of bitmap fills, one for each source format.
#pragma once

#include <cstdint>

#include "render/raster/bitmap_buffer.h"
#include "render/raster/paint/sample_ray.h"

namespace lirra {

BitmapSampler NearestSampler(BufferFormat format);

// The neighbours of the last column and row are the first ones, as in a tiled fill. External pictures are
// never smoothed.
BitmapSampler SmoothSampler(BufferFormat format, Smoothing smoothing);
BitmapSampler PortableSmoothSampler(BufferFormat format, Smoothing smoothing);

// Nearest samples of an external picture through its own 16-bit conversion.
void SampleExternal16(const BitmapBuffer& source, SampleRay ray, int count, uint16_t* out, bool rgb565);

// One smoothed sample at any 16.16 position; beyond the edges the edge pixels repeat.
Pixel SampleBilinearClamped(const BitmapBuffer& source, int32_t x, int32_t y, const BilinearWeights& weights);

// Averages the source pixels under a target pixel, for bitmaps that are drawn smaller than they are.
struct BoxFilter {
  enum class Outside : uint8_t { Wrap, Clamp, Skip };

  Pixel Sample(const BitmapBuffer& source, int64_t x, int64_t y, Outside outside) const;

  int64_t width;  // The footprint of a target pixel, in 16.16 source pixels.
  int64_t height;
  bool translucent;  // An opaque fill does not count transparent pixels.
};

}  // namespace lirra
