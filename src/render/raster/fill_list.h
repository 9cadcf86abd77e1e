// Owns the fills of one object, oldest first. A fill keeps its address for as long as it is in a list.
#pragma once

#include <memory>
#include <vector>

#include "render/raster/raster_fill.h"

namespace lirra {

using FillList = std::vector<std::unique_ptr<RasterFill>>;

inline RasterFill& AddFill(FillList& fills, RasterContext* context, uint32_t order = 0) {
  RasterFill& fill = *fills.emplace_back(std::make_unique<RasterFill>(context));
  fill.order = order;
  return fill;
}

}  // namespace lirra
