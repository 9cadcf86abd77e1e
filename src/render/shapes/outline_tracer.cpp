#include "render/shapes/outline_tracer.h"

#include <algorithm>

namespace lirra {

int32_t LineStyle::NoScaleWidth(int32_t twips, LineStyleFlags flags, const Matrix& matrix, int32_t unscaled) {
  const Point mapped = matrix.TransformVector({twips, twips});
  return std::max(!flags.noHorizontalScale ? mapped.x : !flags.noVerticalScale ? mapped.y : unscaled, 1);
}

OutlineTracer::Lane::Lane(EdgeList& edges, const EdgeBuilder::Settings& settings, EdgeOutput output)
    : area(edges, settings), line(edges, settings) {
  area.output = line.output = output;
}

void OutlineTracer::Lane::BeginStroke(const LineStyle& style, int32_t width) {
  line.flags = style.flags;
  line.miterLimit = style.miterLimit;
  line.BeginPath(std::clamp<int32_t>(width, 0, INT16_MAX), style.fill);
}

void OutlineTracer::Lane::Add(const Curve& curve, bool reverseArea, bool stroke) {
  area.AddCurve(reverseArea ? curve.Reversed() : curve);
  if (stroke) line.AddSegment(curve);
}

OutlineTracer::OutlineTracer(EdgeList& edges, const EdgeBuilder::Settings& settings, Mode mode)
    : plain_(edges, settings, mode == Mode::Edges ? EdgeOutput::Edges : EdgeOutput::PlainBoundsOnly) {
  if (mode == Mode::EdgesOnGrid) onGrid_.emplace(edges, settings, EdgeOutput::EdgesAndGridBounds);
  // A printer follows the edges in their own direction.
  mayReverse_ = !settings.vectorOutput;
}

void OutlineTracer::SetBoundsMatrix(const Matrix& matrix) {
  plain_.area.boundsMatrix = plain_.line.boundsMatrix = matrix;
  if (onGrid_) onGrid_->area.boundsMatrix = onGrid_->line.boundsMatrix = matrix;
}

void OutlineTracer::SetFills(RasterFill* side0, RasterFill* side1) {
  plain_.area.SetFills(side0, side1);
  if (onGrid_) onGrid_->area.SetFills(side0, side1);

  // A mask is filled by the winding of its outer edges, so these must all have their fill on the same side.
  const bool isOutline = (side0 != nullptr) != (side1 != nullptr);
  if (isOutline && !firstOutlineOnSide0_) firstOutlineOnSide0_ = side0 != nullptr;
  reverseArea_ = mayReverse_ && isOutline && *firstOutlineOnSide0_ != (side0 != nullptr);
}

void OutlineTracer::BeginStroke(const LineStyle& style) {
  EndStroke();
  plain_.BeginStroke(style, style.width);
  if (onGrid_) onGrid_->BeginStroke(style, style.gridWidth);
  stroking_ = true;
}

void OutlineTracer::EndStroke() {
  if (!stroking_) return;
  plain_.line.EndPath();
  if (onGrid_) onGrid_->line.EndPath();
  stroking_ = false;
}

void OutlineTracer::Add(const Segment& segment) {
  plain_.Add(segment.plain, reverseArea_, stroking_);
  if (onGrid_) onGrid_->Add(segment.onGrid, reverseArea_, stroking_);
}

}  // namespace lirra
