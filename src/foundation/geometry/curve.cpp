#include "foundation/geometry/curve.h"

#include <algorithm>

namespace lirra {

Rect Curve::Bounds() const {
  Rect bounds = Rect::FromPoints(anchor0, anchor1);
  if (!isLine) {
    bounds.AddPoint(
        {ExtremumCoord(anchor0.x, control.x, anchor1.x), ExtremumCoord(anchor0.y, control.y, anchor1.y)});
  }
  return bounds;
}

int32_t Curve::ExtremumCoord(int32_t p0, int32_t p1, int32_t p2) {
  const int32_t bend = p0 - 2 * p1 + p2;
  const int32_t arm = p0 - p1;
  const bool turnsInside = bend > 0 ? arm >= 0 && bend >= arm : bend < 0 && arm <= 0 && bend <= arm;
  if (!turnsInside) return p0;
  const int32_t t = Fixed::Div(arm, bend);
  return p0 + Fixed::Mul(Fixed::Mul(t, t), bend) - 2 * Fixed::Mul(t, arm);
}

std::pair<Curve, Curve> Curve::SplitAt(int32_t t) const {
  const Point before = Point::Interpolate(anchor0, control, t);
  const Point after = Point::Interpolate(control, anchor1, t);
  const Point middle = Point::Interpolate(before, after, t);
  return {{anchor0, before, middle, isLine}, {middle, after, anchor1, isLine}};
}

std::array<Point, 4> Curve::ToCubic() const {
  constexpr int32_t kTwoThirds = 0xAAAA;
  return {anchor0, Point::Interpolate(anchor0, control, kTwoThirds),
          Point::Interpolate(anchor1, control, kTwoThirds), anchor1};
}

bool Curve::IsTight() const {
  constexpr int32_t kNegligibleBulge = 6;
  const int32_t bulge = Flatness();
  return bulge > kNegligibleBulge && Point::DistanceApprox(anchor0, anchor1) < 2 * bulge;
}

Curve Curve::ReshapeToAnchors(Point from, Point to) const {
  const int32_t chord = Point::Distance(anchor0, anchor1);
  const int32_t ratio = chord > 0 ? Fixed::Div(Point::Distance(from, to), chord) : Fixed::kOne;
  // The longer arm carries its direction more precisely.
  const Point arm0 = control - anchor0;
  const Point arm1 = control - anchor1;
  const bool useFirst = Point::LengthApprox(arm0) > Point::LengthApprox(arm1);
  return Make(from, useFirst ? from + Point::Scale(arm0, ratio) : to + Point::Scale(arm1, ratio), to);
}

int Curve::CountCrossings(Point point, int depth) const {
  constexpr int kMaxDepth = 12;
  constexpr int32_t kSmallestDiagonal = 4;
  const Rect hull = AnchorBounds();
  if (point.x > hull.xmax || point.y < hull.ymin || point.y >= hull.ymax) return 0;
  if (point.x >= hull.xmin && depth < kMaxDepth && hull.DiagonalLength() > kSmallestDiagonal) {
    const auto [first, second] = SplitHalf();
    return first.CountCrossings(point, depth + 1) + second.CountCrossings(point, depth + 1);
  }
  return point.y >= std::min(anchor0.y, anchor1.y) && point.y < std::max(anchor0.y, anchor1.y);
}

}  // namespace lirra
