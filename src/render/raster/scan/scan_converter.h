// Paints one pass. It sweeps the clip from top to bottom, a sub-scanline at a time, and along each from left
// to right, switching fills on and off at the edges. When the sub-scanlines of a row of pixels are complete,
// they are resolved into the target. Each pixel is written once, and what is hidden is never computed.
#pragma once

#include "render/raster/scan/band_painter.h"

namespace lirra {

class EdgeTable;
class RasterTarget;

class ScanConverter {
 public:
  using Settings = BandPainter::Settings;

  ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings);

  void Run();

 private:
  const EdgeTable& table_;
  RasterTarget& target_;
  BandPainter::Settings painting_;
  int firstRow_;
  int endRow_;
};

}  // namespace lirra
