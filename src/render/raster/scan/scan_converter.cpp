#include "render/raster/scan/scan_converter.h"

#include "render/raster/scan/edge_table.h"

namespace lirra {

ScanConverter::ScanConverter(const EdgeTable& table, RasterTarget& target, const Settings& settings)
    : table_(table),
      target_(target),
      painting_(settings),
      firstRow_(table.Top() >> settings.factorShift),
      endRow_((table.Bottom() + (1 << settings.factorShift) - 1) >> settings.factorShift) {}

void ScanConverter::Run() { BandPainter(table_, target_, painting_).Paint(firstRow_, endRow_); }

}  // namespace lirra
