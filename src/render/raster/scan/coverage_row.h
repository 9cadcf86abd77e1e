// What the sweep saw along one sub-scanline: a segment for each stretch over which the same fills show. The
// first segment starts at the left of the clip, each ends where the next starts, and the last is an empty one
// at the right of the clip. Segments may have no width.
#pragma once

#include <cstdint>
#include <vector>

#include "render/raster/pixel.h"
#include "render/raster/scan/stack_cache.h"

namespace lirra {

struct CoverageSegment {
  WidePixel color = 0;  // Unless its stack varies or is layered.
  int32_t x = 0;
  uint32_t stack = StackCache::kFlat;
};

struct CoverageRow {
  std::vector<CoverageSegment> segments;
  bool flat = true;  // Every segment is.
};

}  // namespace lirra
