// One quadratic segment of an outline. A straight line is a curve whose control point is the midpoint of its
// anchors, so every operation serves both; isLine only lets callers skip work.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"

namespace lirra {

struct Curve {
  Point anchor0;
  Point control;
  Point anchor1;
  bool isLine = false;

  static constexpr Curve Make(Point from, Point control, Point to) { return {from, control, to, false}; }
  static constexpr Curve MakeLine(Point from, Point to) {
    return {from, Point::Midpoint(from, to), to, true};
  }

  friend constexpr bool operator==(const Curve&, const Curve&) = default;

  [[nodiscard]] constexpr Curve Reversed() const { return {anchor1, control, anchor0, isLine}; }

  // The hull of the three points: cheap, and never too small.
  constexpr Rect AnchorBounds() const {
    Rect bounds = Rect::FromPoints(anchor0, anchor1);
    if (!isLine) bounds.AddPoint(control);
    return bounds;
  }
  Rect Bounds() const;
  // One coordinate at the curve's turning point, or p0 when it does not turn inside the segment.
  static int32_t ExtremumCoord(int32_t p0, int32_t p1, int32_t p2);

  constexpr std::pair<Curve, Curve> SplitHalf() const {
    const Point before = Point::Midpoint(anchor0, control);
    const Point after = Point::Midpoint(control, anchor1);
    const Point middle = Point::Midpoint(before, after);
    return {{anchor0, before, middle, isLine}, {middle, after, anchor1, isLine}};
  }
  // At a 16.16 parameter.
  std::pair<Curve, Curve> SplitAt(int32_t t) const;
  std::array<Point, 4> ToCubic() const;

  // Roughly how far the control point lies from the middle of the chord.
  constexpr int32_t Flatness() const {
    return isLine ? 0 : Point::DistanceApprox(control, Point::Midpoint(anchor0, anchor1));
  }
  // Bends so sharply that offsetting it as one piece would go wrong.
  bool IsTight() const;
  // A curve of the same shape between other anchors.
  [[nodiscard]] Curve ReshapeToAnchors(Point from, Point to) const;
  // How often a ray from the point toward +x crosses the curve. The end with the smaller y belongs to a
  // segment and the other does not, so joined segments count a shared anchor once.
  int CountCrossings(Point point, int depth = 0) const;
};

}  // namespace lirra
