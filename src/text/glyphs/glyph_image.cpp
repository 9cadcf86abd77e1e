#include "text/glyphs/glyph_image.h"

#include "foundation/numbers/int_conversion.h"
#include "text/glyphs/distance_field_glyph.h"
#include "text/glyphs/glyph_placement.h"

namespace lirra {
namespace {

class CoverageSampler {
 public:
  CoverageSampler(const DistanceFieldGlyph& field, double low, double high)
      : field_(field), low_(low), high_(high) {
    const Box2& glyph = field.Frame().box;
    const double reach = std::abs(low);
    inked_ = {{std::max(glyph.low.x - reach, 0.0), std::max(glyph.low.y - reach, 0.0)},
              {std::min(glyph.high.x + reach, 1.0), std::min(glyph.high.y + reach, 1.0)}};
  }

  uint8_t At(Vec2 point) const {
    if (!inked_.Contains(point)) return 0;
    const double distance = field_.Distance(point);
    if (distance <= low_) return 0;
    if (distance >= high_) return 255;
    return static_cast<uint8_t>(RoundToInt32((distance - low_) / (high_ - low_) * 255));
  }

 private:
  const DistanceFieldGlyph& field_;
  double low_;
  double high_;
  Box2 inked_;  // Nothing outside it is covered.
};

void RasterizeGrayRow(const CoverageSampler& sampler, Vec2 start, Vec2 step, int width, uint8_t* row) {
  for (int x = 0; x < width; ++x) row[x] = sampler.At(start + step * x);
}

// From the right, so that each empty pixel can tell the painter how many more follow it.
void RasterizeSubPixelRow(const CoverageSampler& sampler, Vec2 start, Vec2 step, int width, uint8_t* row) {
  const Vec2 third = step * (1.0 / 3);
  uint32_t emptyAfter = 0;
  for (int x = width - 1; x >= 0; --x) {
    const Vec2 center = start + step * x;
    const Pixel covered =
        MakePixel(sampler.At(center - third), sampler.At(center), sampler.At(center + third), 0);
    StoreInRow(row, x, covered != 0 ? covered : MakePixel(0, 0, 0, emptyAfter));
    emptyAfter = covered != 0 ? 0 : std::min(emptyAfter + 1, 255u);
  }
}

}  // namespace

size_t GlyphImage::ByteSize(const GlyphPlacement& placement) {
  return (placement.subPixel ? sizeof(Pixel) : 1) * placement.width * placement.height;
}

GlyphCoverage GlyphImage::Rasterize(const DistanceFieldGlyph& field, const GlyphPlacement& placement,
                                    GlyphCutoffs cutoffs) {
  GlyphCoverage image{static_cast<uint16_t>(placement.width), static_cast<uint16_t>(placement.height),
                      placement.subPixel, std::vector<uint8_t>(ByteSize(placement))};
  const CoverageSampler sampler(field, cutoffs.outside * placement.unitsPerPixel,
                                cutoffs.inside * placement.unitsPerPixel);
  const auto rasterizeRow = placement.subPixel ? RasterizeSubPixelRow : RasterizeGrayRow;
  const size_t rowBytes = image.pixels.size() / placement.height;
  for (int y = 0; y < placement.height; ++y) {
    rasterizeRow(sampler, placement.firstSample + placement.rowStep * y, placement.columnStep,
                 placement.width, &image.pixels[y * rowBytes]);
  }
  return image;
}

}  // namespace lirra
