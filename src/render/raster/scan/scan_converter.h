// Paints one pass. It sweeps the clip from top to bottom, a sub-scanline at a time, and along each from left
// to right, switching fills on and off at the edges. When the sub-scanlines of a row of pixels are complete,
// they are resolved into the target. Each pixel is written once, and what is hidden is never computed.
//
// A pass with much to paint is cut into bands of rows, which worker threads paint side by side. Only the
// edges carry anything from one sub-scanline to the next, and each band finds where they stand at its top
// just as the whole sweep would have them there. Where the bands lie depends on the edges alone, and no band
// depends on which thread paints it or when.
#pragma once

#include <vector>

#include "render/raster/scan/band_painter.h"

namespace lirra {

class EdgeTable;
class RasterTarget;

class ScanConverter {
 public:
  struct Settings {
    BandPainter::Settings painting;
    // How many threads may paint, this one included; 0 leaves it to the processors. The pixels are the same.
    int threads = 0;
    // Pixel rows to a band; 0 leaves it to the amount of work.
    int bandRows = 0;
  };

  ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings);

  void Run();

 private:
  // The first pixel row of each band, and the end of the last.
  std::vector<int> PlanBands() const;
  bool PaintInBands(const std::vector<int>& rows);

  const EdgeTable& table_;
  RasterTarget& target_;
  Settings settings_;
  int firstRow_;
  int endRow_;
};

}  // namespace lirra
