// A prepared bitmap fill. A span is cut into stretches that stay inside the bitmap, which go to a sampler
// that need not look at edges, and, for a clamped fill, the pixels near or beyond an edge, which are taken
// one by one. The bitmap is locked for as long as the source exists.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/geometry/matrix.h"
#include "render/raster/bitmap_buffer.h"
#include "render/raster/paint/bitmap_samplers.h"
#include "render/raster/paint/fill_source.h"

namespace lirra {

class ColorTransformTable;
struct BitmapFillRecord;

class BitmapSource final : public FillSource {
 public:
  struct Settings {
    int version;
    bool smooth;
    bool bestQuality;
    bool translucent;
  };

  BitmapSource(const BitmapFillRecord& record, const Settings& settings);
  ~BitmapSource() override;

  Pixel ColorAt(int x, int y) const override;
  void Generate(int x, int y, int count, Pixel* out) const override;
  void CompositeOver(int x, int y, int count, Pixel* backdrop) const override;
  void PaintDirect(RasterTarget& target, int x, int count) const override;
  // A picture that is converted where it is drawn keeps what it last converted, and one that is drawn into
  // itself is read where other rows are being painted.
  bool ServesManyThreads(const DibBitmap& target) const override;

 private:
  bool NeedsSmoothing() const;
  Point Map(int x, int y) const { return inverse_.TransformPoint({x << 16, y << 16}); }
  void CenterSamples();

  template <typename AtEdge, typename Inside>
  void Walk(int x, int y, int count, AtEdge atEdge, Inside inside) const;
  bool IsClearOfEdges(int64_t x, int64_t y) const;
  Pixel SampleClamped(int32_t x, int32_t y) const;
  void SampleInside(SampleRay ray, int count, Pixel* out) const;
  void CopyToLowColor(RasterTarget& target, int x, SampleRay ray, int count) const;

  BitmapBuffer bitmap_;
  Matrix inverse_;
  BitmapSampler sampler_;
  std::unique_ptr<const ColorTransformTable> transform_;
  BoxFilter box_;
  bool clamp_;
  bool finePositions_;  // The rules of version 8 and later.
  bool smooth_;
  bool shrinks_;
  bool averages_;
};

}  // namespace lirra
