// What a display object hands to the rasterizer. It is built when first needed and thrown away whenever the
// object is invalidated.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/geometry/color.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "render/raster/edge_builder.h"
#include "render/raster/fill_list.h"
#include "render/raster/raster_edge.h"

namespace lirra {

class Display;

// A mask is made of its filled areas alone.
enum class Strokes : bool { Keep, Omit };

struct RenderNodes : Pooled {
  RenderNodes(const Display& display, RasterContext& target, Strokes strokesWanted = Strokes::Keep);

  // Each new fill lies on top of the earlier ones.
  RasterFill& NewFill() { return AddFill(fills, &context, static_cast<uint32_t>(fills.size())); }
  RasterFill& NewSolidFill(Rgba8 color);
  RasterFill& NewGlyphRunFill(bool subPixel);
  // The one fill that takes the place of all others in a clip layer; made on first use.
  RasterFill& ClipFill();

  // The four sides of the rectangle as it lies under the matrix.
  void AddRectEdges(const Rect& rect, const Matrix& matrix, RasterFill& fill);
  void PrepareFills();
  // Adds the outlines of its fills to a pass as part of a mask.
  void InsertAsClip(RasterContext& pass, RasterFill& clip);

  RasterContext& context;
  const EdgeBuilder::Settings settings;
  const Strokes strokes;
  EdgeList edges;
  FillList fills;
  RasterFill* clipFill = nullptr;  // One of `fills`.
  // What its edges last bounded as part of a mask. That fill ends with its pass.
  RasterFill* maskFill = nullptr;
  // Set when a hit test has built them, between two dirty walks and without regard to colors: they are not
  // for drawing, and hold for this matrix only.
  std::optional<Matrix> hitTestMatrix;
};

// Hands each side of the rectangle, as it lies under the matrix, to `add`.
template <typename AddSide>
void ForEachRectSide(const Rect& rect, const Matrix& matrix, AddSide add) {
  if (rect.IsEmpty()) return;
  Point from = matrix.TransformPoint(rect.AnchorPoint(0));
  for (int corner = 3; corner >= 0; --corner) {
    const Point to = matrix.TransformPoint(rect.AnchorPoint(corner));
    add(Curve::MakeLine(from, to));
    from = to;
  }
}

}  // namespace lirra
