// What a display object hands to the rasterizer. It is built when first needed and thrown away whenever the
// object is invalidated.
#pragma once

#include <vector>

#include "foundation/memory.h"
#include "render/raster/fill_list.h"
#include "render/raster/raster_edge.h"

namespace lirra {

struct RenderNodes : Pooled {
  std::vector<RasterEdge> edges;
  FillList fills;
};

}  // namespace lirra
