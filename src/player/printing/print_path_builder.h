// A shape's edges come in the order of its file, each between up to two fills. A printer wants the closed
// outlines of one fill at a time, so the edges are sorted by fill and joined end to end.
#pragma once

#include <vector>

#include "player/printing/print_path.h"

namespace lirra {

class RasterFill;
struct RenderNodes;

struct StyledPath {
  RasterFill* fill = nullptr;
  int strokeWidth = 0;  // Not 0 when the path is the center of a line.
  PrintPath path;
};

namespace PrintPathBuilder {

// From the bottom fill to the top one.
std::vector<StyledPath> BuildPaths(const RenderNodes& nodes);
// Adds the outlines of all filled areas to a clip path.
void AddToClip(const RenderNodes& nodes, PrintPath& clip);

}  // namespace PrintPathBuilder
}  // namespace lirra
