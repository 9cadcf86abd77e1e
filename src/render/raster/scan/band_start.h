// Where the edges of a pass stand at the top of a band of rows, found without sweeping down to it. The sweep
// keeps its edges in the order in which they cross the sub-scanline, and edges that cross at the same x keep
// the order that they had on the one before; only that order needs working out from their past. The later
// of two such edges comes first where they last crossed apart, or, if they never did, the one that came
// first, or, if they came on one sub-scanline, the one that the sweep sorted first then.
#pragma once

#include <optional>
#include <span>

#include "render/raster/scan/active_edges.h"

namespace lirra {

class EdgeTable;

struct ComingEdge {
  const RasterEdge* edge;
  int arrival;  // The first sub-scanline of the clip that it crosses.
};

// `alive` holds every edge that crosses sub-scanline y - 1 and came on it or before, and whose fills are
// classified. Gives the edges as a sweep from the top would hold them just before y, or nothing if that
// takes long to work out, as where many edges run together for long.
std::optional<ActiveEdges::Snapshot> FindBandStart(const EdgeTable& table, bool antialiased, int y,
                                                   std::span<const ComingEdge> alive);

}  // namespace lirra
