#include "render/raster/paint/fill_source.h"

#include "render/raster/compositing.h"
#include "render/raster/target/raster_target.h"

namespace lirra {

void FillSource::CompositeOver(int x, int y, int count, Pixel* backdrop) const {
  Pixel colors[kMaxSpan];
  Generate(x, y, count, colors);
  AlphaOverSpan(colors, backdrop, count);
}

void FillSource::PaintDirect(RasterTarget& target, int x, int count) const {
  Pixel* pixels = target.WorkArea(x);
  Generate(x, target.Y(), count, pixels);
  target.Write(x, count, pixels);
}

}  // namespace lirra
