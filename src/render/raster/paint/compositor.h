// Paints stacks of fills on the target's current row. A stack lists the topmost fill first, and only its last
// fill can be opaque. Fills in blend layers are composited group by group, from the bottom up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/raster/pixel.h"

namespace lirra {

class RasterFill;
class RasterTarget;

using FillStack = std::span<RasterFill* const>;

class Compositor {
 public:
  Compositor(RasterTarget& target, bool alphaTarget) : target_(target), alphaTarget_(alphaTarget) {}

  // Fills are known by their index in the pass, of which there are to be fewer than `count`.
  void AllowFills(uint32_t count) {
    if (count > cachedColors_.size()) cachedColors_.resize(count);
  }

  // Pixels `from` to `to` - 1 lie wholly inside every fill.
  void PaintStack(FillStack fills, int from, int to);

  // The colour of a stack at a pixel that an edge passes through. The first form serves where no fill is
  // layered and leaves the target out; the second paints over a given backdrop.
  WidePixel ColorAt(FillStack fills, int x);
  Pixel ColorOver(FillStack fills, int x, Pixel backdrop);

 private:
  // Pixels of the current row that are being worked on.
  struct Patch {
    int x;
    int count;
    bool onEdge;  // One pixel, whose colours are cached for its other sub-scanlines.
  };

  void CompositeSpan(FillStack fills, const Patch& patch);
  void CompositeAll(FillStack fills, const Patch& patch, Pixel* backdrop);
  FillStack CompositeGroup(FillStack fills, const Patch& patch, Pixel* backdrop, int depth);
  void BlendFill(RasterFill& fill, const Patch& patch, Pixel* backdrop, int entry);
  void CompositeFill(RasterFill& fill, const Patch& patch, Pixel* backdrop);
  void Generate(RasterFill& fill, const Patch& patch, Pixel* out);
  Pixel FillColorAt(RasterFill& fill, int x);

  // The colour of a fill at the edge pixel that was last asked about, which its other sub-scanlines share.
  struct CachedColor {
    uint64_t position = ~uint64_t{0};
    Pixel color = 0;
  };

  RasterTarget& target_;
  bool alphaTarget_;
  std::vector<CachedColor> cachedColors_;  // By fill.
};

}  // namespace lirra
