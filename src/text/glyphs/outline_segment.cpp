#include "text/glyphs/outline_segment.h"

#include <array>
#include <numbers>

namespace lirra {
namespace {

// A curve that bends less is a line for all that a 16-bit sample can tell, and its cubic is ill-conditioned.
constexpr double kMinSquaredBend = 1e-9;

struct CubicRoots {
  std::array<double, 3> values;
  int count;
};

// The real roots of t^3 + a t^2 + b t + c.
CubicRoots SolveCubic(double a, double b, double c) {
  const double shift = a / 3;
  const double q = shift * shift - b / 3;
  const double r = shift * shift * shift - shift * b / 2 + c / 2;
  const double discriminant = r * r - q * q * q;
  if (discriminant < 0) {
    constexpr double kThirdOfTurn = 2 * std::numbers::pi / 3;
    const double radius = std::sqrt(q);
    const double angle = std::acos(std::clamp(r / (q * radius), -1.0, 1.0)) / 3;
    const auto root = [&](double offset) { return -2 * radius * std::cos(angle + offset) - shift; };
    return {{root(0), root(kThirdOfTurn), root(-kThirdOfTurn)}, 3};
  }
  // A double root is left out: the distance does not turn there.
  const double u = -std::copysign(std::cbrt(std::abs(r) + std::sqrt(discriminant)), r);
  return {{u + (u != 0 ? q / u : 0) - shift}, 1};
}

}  // namespace

OutlineSegment::OutlineSegment(Vec2 from, std::optional<Vec2> control, Vec2 to)
    : from_(from), to_(to), lead_((to - from) * 0.5) {
  if (!control) return;
  const Vec2 bend = from - *control * 2 + to;
  if (bend.SquaredLength() < kMinSquaredBend) return;
  lead_ = *control - from;
  bend_ = bend;
}

std::optional<double> OutlineSegment::TurningPoint() const {
  const double t = bend_.y != 0 ? -lead_.y / bend_.y : 0;
  return t > 0 && t < 1 ? std::optional(t) : std::nullopt;
}

Box2 OutlineSegment::Bounds() const {
  Box2 bounds;
  bounds.Add(from_);
  bounds.Add(to_);
  bounds.Add(Vec2{from_.x + lead_.x, PointAt(TurningPoint().value_or(0)).y});
  return bounds;
}

Vec2 OutlineSegment::DirectionAt(double t) const {
  constexpr double kMinSquaredSpeed = 1e-18;
  const Vec2 tangent = lead_ + bend_ * t;
  // There is none where the control point lies on an end.
  return (tangent.SquaredLength() > kMinSquaredSpeed ? tangent : to_ - from_).Unit();
}

OutlineSegment::Foot OutlineSegment::NearestTo(Vec2 point) const {
  const Vec2 offset = from_ - point;
  Foot nearest{0, offset.SquaredLength()};
  const auto consider = [&](double t, Vec2 onSegment) {
    const double squaredDistance = (onSegment - point).SquaredLength();
    if (squaredDistance < nearest.squaredDistance) nearest = {t, squaredDistance};
  };
  const auto considerInner = [&](double t) {
    if (t > 0 && t < 1) consider(t, PointAt(t));
  };
  consider(1, to_);

  const double squaredBend = bend_.SquaredLength();
  if (squaredBend == 0) {
    considerInner(-offset.Dot(lead_) / (2 * lead_.SquaredLength()));
  } else {
    const CubicRoots roots = SolveCubic(3 * lead_.Dot(bend_) / squaredBend,
                                        (2 * lead_.SquaredLength() + offset.Dot(bend_)) / squaredBend,
                                        offset.Dot(lead_) / squaredBend);
    for (int i = 0; i < roots.count; ++i) considerInner(roots.values[i]);
  }
  return nearest;
}

double OutlineSegment::SignedDistance(Vec2 point, Foot foot) const {
  const double distance = std::sqrt(foot.squaredDistance);
  return DirectionAt(foot.t).Cross(point - PointAt(foot.t)) <= 0 ? distance : -distance;
}

void OutlineSegment::AddCrossings(double y, std::vector<RowCrossing>& crossings) const {
  const std::optional<double> turn = TurningPoint();
  if (!turn) return AddCrossing(y, 0, from_.y, 1, to_.y, crossings);
  const double turnY = PointAt(*turn).y;
  AddCrossing(y, 0, from_.y, *turn, turnY, crossings);
  AddCrossing(y, *turn, turnY, 1, to_.y, crossings);
}

// For a piece that only rises or only falls.
void OutlineSegment::AddCrossing(double y, double t0, double y0, double t1, double y1,
                                 std::vector<RowCrossing>& crossings) const {
  if ((y0 < y) == (y1 < y)) return;
  const int direction = y0 < y ? 1 : -1;
  const double rise = y - from_.y;
  // Half the slope at the crossing. Of the two forms of the root, take the one that does not cancel.
  const double slope = direction * std::sqrt(std::max(0.0, lead_.y * lead_.y + bend_.y * rise));
  const double t =
      slope * lead_.y > 0 || bend_.y == 0 ? rise / (lead_.y + slope) : (slope - lead_.y) / bend_.y;
  crossings.push_back({PointAt(std::clamp(t, t0, t1)).x, direction});
}

}  // namespace lirra
