// Follows a path in twips and gives its segments in device coordinates. Each point is mapped once, so segments
// that meet in the path meet exactly on the device.
#pragma once

#include "foundation/geometry/curve.h"
#include "foundation/geometry/matrix.h"
#include "render/scale9.h"

namespace lirra {

struct Segment {
  Curve plain;   // Under the object's matrix.
  Curve onGrid;  // Under its scale-9 grid, if it has one.
};

class Pen {
 public:
  Pen(const Matrix& matrix, const Scale9* grid) : matrix_(matrix), grid_(grid) { MoveTo({}); }

  Point Position() const { return position_; }

  void MoveTo(Point to) {
    position_ = to;
    plain_ = matrix_.TransformPoint(to);
    if (grid_) onGrid_ = grid_->MapPoint(to);
  }
  Segment LineTo(Point to) {
    const Point plainFrom = plain_;
    const Point gridFrom = onGrid_;
    MoveTo(to);
    return {Curve::MakeLine(plainFrom, plain_), Curve::MakeLine(gridFrom, onGrid_)};
  }
  Segment CurveTo(Point control, Point to) {
    const Point plainFrom = plain_;
    const Point gridFrom = onGrid_;
    MoveTo(to);
    return {Curve::Make(plainFrom, matrix_.TransformPoint(control), plain_),
            Curve::Make(gridFrom, grid_ ? grid_->MapPoint(control) : Point{}, onGrid_)};
  }

 private:
  Matrix matrix_;
  const Scale9* grid_;
  Point position_;
  Point plain_;
  Point onGrid_;
};

}  // namespace lirra
