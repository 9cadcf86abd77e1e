// Paints one path of a shape on a page. A printer knows only plain colors, so a gradient or a bitmap is
// rasterized, well below the printer's resolution, and stretched behind the path as a clip.
#pragma once

#include "foundation/geometry/color.h"
#include "foundation/geometry/rect.h"
#include "render/raster/pixel.h"
#include "render/raster/raster_context.h"

namespace lirra {

class Display;
class PrintDoc;
struct StyledPath;

// Black when it has no alpha at all.
Rgba8 StraightColorOf(Pixel pixel);

class FillPrinter {
 public:
  FillPrinter(const Display& display, PrintDoc& document, const Rect& page);

  void Print(const StyledPath& styled);

 private:
  void PrintRasterized(const StyledPath& styled);
  // A pixel stands for 2^reduction dots each way.
  void Rasterize(const RasterFill& fill, Point origin, int reduction, DibBitmap& bitmap);

  PrintDoc& document_;
  const Rect page_;
  RasterContext context_;
};

}  // namespace lirra
