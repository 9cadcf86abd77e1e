// Turns a path into the outline of a line along it, filled by non-zero winding so that a line which crosses
// itself is painted once. The right side is traced forwards and the left side backwards, with joins and caps
// between them. All lengths are in sub-pixels.
#pragma once

#include <cstdint>

#include "foundation/geometry/curve.h"
#include "render/raster/edge_builder.h"
#include "render/raster/line_style_flags.h"

namespace lirra {

class Stroker : public EdgeBuilder {
 public:
  static constexpr int kDefaultMiterLimit = 3 << 8;

  using EdgeBuilder::EdgeBuilder;

  // No line is thinner than a pixel.
  void BeginPath(int width, RasterFill* fill);
  void AddSegment(const Curve& segment);
  void EndPath();

  // These may change between paths.
  LineStyleFlags flags;
  int miterLimit = kDefaultMiterLimit;  // 8.8

 private:
  // One segment of the line: its two sides, both running forwards, and the anchors between them.
  struct Piece {
    Curve left;
    Curve right;
    Point start;
    Point end;
  };

  bool PassesCenterLine() const { return GetSettings().vectorOutput && flags == LineStyleFlags{}; }
  Curve SnapToPixels(Curve segment) const;
  void AddThickSegment(const Curve& segment);
  void AddThinSegment(const Curve& segment, int depth);
  void AddPiece(const Piece& piece, LineJoin join);
  void AddJoin(const Piece& before, const Piece& after, LineJoin join);
  void AddCap(LineCap cap, Point from, Point to, Point center);
  void AddRoundArc(Point from, Point to, Point center);
  void AddSquareCap(Point from, Point to);
  void AddMiterJoin(const Curve& before, const Curve& after, Point center, bool reversed);

  int width_ = 0;
  bool thick_ = false;  // Sides are offset along normals, and not just by whole sub-pixels.
  bool started_ = false;
  Piece first_;
  Piece last_;
};

}  // namespace lirra
