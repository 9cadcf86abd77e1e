// Where a prepared bitmap or gradient fill gets its colours. Coordinates are target pixels.
#pragma once

#include "render/raster/pixel.h"

namespace lirra {

class DibBitmap;
class RasterTarget;

class FillSource {
 public:
  virtual ~FillSource() = default;

  // For the pixels that an edge passes through.
  virtual Pixel ColorAt(int x, int y) const = 0;
  // At most kMaxSpan pixels, here and below.
  virtual void Generate(int x, int y, int count, Pixel* out) const = 0;

  virtual void CompositeOver(int x, int y, int count, Pixel* backdrop) const;
  // Replaces pixels of the target's current row.
  virtual void PaintDirect(RasterTarget& target, int x, int count) const;

  // Whether threads that paint different rows of the target may ask for colours at once.
  virtual bool ServesManyThreads(const DibBitmap& /*target*/) const { return true; }
};

}  // namespace lirra
