// Turns the segments of a path into the edges of its fills and of its line. Under a scale-9 grid the edges
// come from the grid's segments, and the plain ones only measure what each fill would have covered without it.
#pragma once

#include <cstdint>
#include <optional>

#include "render/raster/edge_builder.h"
#include "render/raster/line_style_flags.h"
#include "render/raster/stroker.h"
#include "render/shapes/pen.h"

namespace lirra {

struct LineStyle {
  // The width on the device of a line that ignores the scale in one direction, or in both, where it is
  // `unscaled`.
  static int32_t NoScaleWidth(int32_t twips, LineStyleFlags flags, const Matrix& matrix, int32_t unscaled);

  RasterFill* fill = nullptr;
  int32_t width = 0;      // In sub-pixels.
  int32_t gridWidth = 0;  // The same under a grid.
  int miterLimit = Stroker::kDefaultMiterLimit;
  LineStyleFlags flags;
};

class OutlineTracer {
 public:
  enum class Mode { Edges, EdgesOnGrid, BoundsOnly };

  OutlineTracer(EdgeList& edges, const EdgeBuilder::Settings& settings, Mode mode);

  // Segments pass through it before they are measured.
  void SetBoundsMatrix(const Matrix& matrix);

  // The fills on the two sides of the segments that follow; either may be null.
  void SetFills(RasterFill* side0, RasterFill* side1 = nullptr);
  bool IsFilling() const { return plain_.area.HasFill(); }
  void BeginStroke(const LineStyle& style);
  void EndStroke();
  bool IsStroking() const { return stroking_; }

  void Add(const Segment& segment);

 private:
  struct Lane {
    Lane(EdgeList& edges, const EdgeBuilder::Settings& settings, EdgeOutput output);
    void BeginStroke(const LineStyle& style, int32_t width);
    void Add(const Curve& curve, bool reverseArea, bool stroke);

    EdgeBuilder area;
    Stroker line;
  };

  Lane plain_;
  std::optional<Lane> onGrid_;
  std::optional<bool> firstOutlineOnSide0_;
  bool mayReverse_ = true;
  bool reverseArea_ = false;
  bool stroking_ = false;
};

}  // namespace lirra
