// What the sweep saw along one sub-scanline: a segment for each stretch over which the same fills show. The
// first segment starts at the left of the clip, each ends where the next starts, and the last is an empty one
// at the right of the clip. Segments may have no width.
#pragma once

#include <cstdint>
#include <vector>

#include "render/raster/paint/compositor.h"
#include "render/raster/pixel.h"

namespace lirra {

struct CoverageSegment {
  // A flat segment is empty or one opaque colour, and keeps no list of fills.
  bool IsFlat() const { return fillCount == 0; }

  WidePixel color = 0;  // The composite of the fills, unless they vary or are layered.
  int32_t x = 0;
  uint32_t firstFill = 0;
  uint8_t fillCount = 0;
  bool varies = false;     // A fill is not one colour throughout.
  bool layered = false;    // A fill needs to know the backdrop.
  bool truncated = false;  // There were more fills than can be painted.
};

struct CoverageRow {
  FillStack FillsOf(const CoverageSegment& segment) const {
    return {fills.data() + segment.firstFill, segment.fillCount};
  }
  bool IsFlat() const { return fills.empty(); }

  std::vector<CoverageSegment> segments;
  std::vector<RasterFill*> fills;
};

}  // namespace lirra
