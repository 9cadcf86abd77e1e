// Paints in one opaque color straight into a bitmap of any format, within a clip. A bitmap that keeps alpha
// gets hard edges: what it will be laid over is not known yet, and system fonts are always opaque.
#pragma once

#include "foundation/geometry/color.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "render/raster/target/raster_target.h"
#include "text/fonts/font_face.h"

namespace lirra {

class DibBitmap;

class TextCanvas {
 public:
  // The color's alpha is ignored.
  TextCanvas(DibBitmap& bitmap, const Rect& clip, Rgba8 color);

  const Rect& Clip() const { return clip_; }
  GlyphEdges Edges() const { return target_.Format() == PixelFormat::Argb32 ? GlyphEdges::Hard : GlyphEdges::Smooth; }

  void Fill(const Rect& area);
  // Along an axis, and without its last pixel.
  void DrawLine(Point from, Point to);
  void PaintMask(Point pen, const GlyphMask& mask);

 private:
  RasterTarget target_;
  Rect clip_;
  Pixel color_;
};

}  // namespace lirra
