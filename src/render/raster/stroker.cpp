#include "render/raster/stroker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "foundation/geometry/fixed_trig.h"

namespace lirra {
namespace {

constexpr int kMaxThinWidth = 3;
constexpr int32_t kOneDegree = Fixed::kOne;

bool IsMostlyHorizontal(Point v) { return SaturatingAbs(v.x) >= SaturatingAbs(v.y); }

// A thin line is offset along one axis, which serves only as long as it keeps its heading.
bool ChangesHeading(const Curve& curve) {
  const Point first = curve.control - curve.anchor0;
  const Point second = curve.anchor1 - curve.control;
  return IsMostlyHorizontal(first) != IsMostlyHorizontal(second) || int64_t{first.x} * second.x < 0 ||
         int64_t{first.y} * second.y < 0;
}

Curve Moved(const Curve& curve, Point by) {
  return {curve.anchor0 + by, curve.control + by, curve.anchor1 + by, curve.isLine};
}

struct Vector {
  Vector(double x, double y) : x(x), y(y) {}
  explicit Vector(Point p) : x(p.x), y(p.y) {}

  Vector operator+(Vector v) const { return {x + v.x, y + v.y}; }
  Vector operator-(Vector v) const { return {x - v.x, y - v.y}; }
  Vector operator*(double factor) const { return {x * factor, y * factor}; }
  double Cross(Vector v) const { return x * v.y - y * v.x; }
  Point Rounded() const { return {RoundToInt32(x), RoundToInt32(y)}; }

  double x;
  double y;
};

struct Line {
  static Line Through(const Curve& curve) {
    return {Vector(curve.anchor0), Vector(curve.anchor1) - Vector(curve.anchor0)};
  }

  Vector At(double t) const { return origin + direction * t; }
  // How far along this line the other one meets it.
  std::optional<double> Meet(const Line& other) const {
    const double determinant = direction.Cross(other.direction);
    if (determinant == 0) return std::nullopt;
    return other.direction.Cross(origin - other.origin) / determinant;
  }

  Vector origin;
  Vector direction;
};

struct MiterCorners {
  std::array<Point, 2> points{};
  int count = 0;
};

// The tip where two sides meet, or the two corners left when it is cut off at `reach` from the centre. The
// inner side of a bend has none.
MiterCorners FindMiterCorners(const Line& before, const Line& after, Vector center, double reach) {
  const std::optional<double> alongBefore = before.Meet(after);
  if (!alongBefore || *alongBefore <= 1 || after.Meet(before).value_or(0) >= 0) return {};
  const Point tip = before.At(*alongBefore).Rounded();
  const Vector inward = center - Vector(tip);
  const double length = std::hypot(inward.x, inward.y);
  if (length <= reach) return {{tip}, 1};

  const Line cut = {Vector(tip) + inward * (1 - reach / length), {-inward.y, inward.x}};
  const std::optional<double> first = before.Meet(cut);
  const std::optional<double> second = after.Meet(cut);
  if (!first || !second) return {};
  return {{before.At(*first).Rounded(), after.At(*second).Rounded()}, 2};
}

}  // namespace

void Stroker::BeginPath(int width, RasterFill* fill) {
  const int factor = GetSettings().factor;
  SetFills(fill, nullptr, EdgeRule::NonZero);
  started_ = false;
  width_ = std::max(width, factor);
  strokeWidth_ = PassesCenterLine() ? static_cast<int16_t>(width_) : 0;
  thick_ = width_ > kMaxThinWidth || (flags.pixelHinting && factor != 1);
  if (flags.pixelHinting) width_ -= width_ % factor;
}

void Stroker::AddSegment(const Curve& segment) {
  if (PassesCenterLine()) return AddCurve(segment);
  if (segment.anchor0 == segment.anchor1 && segment.anchor0 == segment.control) return;
  if (thick_) return AddThickSegment(SnapToPixels(segment));
  AddThinSegment(segment, 0);
}

// A line is sharp when its sides fall between pixels: an odd width must run through pixel centres, an even
// one along their borders. Without hinting, only long upright or level lines of up to three pixels are moved.
Curve Stroker::SnapToPixels(Curve segment) const {
  const int factor = GetSettings().factor;
  const bool oddWidth = width_ / factor % 2 != 0;
  const auto snap = [&](int32_t Point::*axis) {
    for (Point* point : {&segment.anchor0, &segment.control, &segment.anchor1}) {
      int32_t& value = point->*axis;
      value = oddWidth ? (value & -factor) | factor / 2 : (value + factor / 2) & -factor;
    }
  };
  const int threePixels = 3 * factor;
  const Point extent = segment.anchor1 - segment.anchor0;
  if (flags.pixelHinting) {
    snap(&Point::x);
    snap(&Point::y);
  } else if (segment.isLine && width_ % factor == 0 && width_ <= threePixels) {
    if (extent.x == 0 && SaturatingAbs(extent.y) > threePixels) snap(&Point::x);
    if (extent.y == 0 && SaturatingAbs(extent.x) > threePixels) snap(&Point::y);
  }
  return segment;
}

void Stroker::AddThickSegment(const Curve& segment) {
  constexpr int kMaxDepth = 5;
  if (splitDepth_ < kMaxDepth && segment.IsTight()) {
    const auto [first, second] = segment.SplitHalf();
    ++splitDepth_;
    AddThickSegment(first);
    AddThickSegment(second);
    --splitDepth_;
    return;
  }
  const Point start = segment.anchor0;
  const Point end = segment.anchor1;
  const auto normal = [&](Point tangent) {
    if (tangent == Point{}) tangent = end - start;
    return Point::Normalize({tangent.y, -tangent.x}, width_ / 2);
  };
  const auto side = [&](Point from, Point to) {
    return segment.isLine ? Curve::MakeLine(from, to) : segment.ReshapeToAnchors(from, to);
  };
  const Point atStart = normal(segment.control - start);
  const Point atEnd = segment.isLine ? atStart : normal(end - segment.control);
  // Snapping can part two segments, and only a round join bridges a gap well.
  const bool parted = start != last_.end && flags.join != LineJoin::Unclosed;
  AddPiece({side(start + atStart, end + atEnd), side(start - atStart, end - atEnd), start, end},
           parted ? LineJoin::Round : flags.join);
}

void Stroker::AddThinSegment(const Curve& segment, int depth) {
  constexpr int kMaxDepth = 16;
  constexpr int kFlatEnough = 2;
  if (depth < kMaxDepth && segment.Flatness() > kFlatEnough && ChangesHeading(segment)) {
    const auto [first, second] = segment.SplitHalf();
    AddThinSegment(first, depth + 1);
    AddThinSegment(second, depth + 1);
    return;
  }
  const Point chord = segment.anchor1 - segment.anchor0;
  const Point leftward =
      IsMostlyHorizontal(chord) ? Point{0, chord.x > 0 ? -1 : 1} : Point{chord.y > 0 ? 1 : -1, 0};
  // A line of one sub-pixel lies below or to the right of its path, whichever way it runs.
  const int toLeft = width_ > 1 || leftward.x + leftward.y > 0 ? 1 : 0;
  const int toRight = width_ - toLeft;
  AddPiece({Moved(segment, {leftward.x * toLeft, leftward.y * toLeft}),
            Moved(segment, {-leftward.x * toRight, -leftward.y * toRight}), segment.anchor0, segment.anchor1},
           LineJoin::Bevel);
}

void Stroker::AddPiece(const Piece& piece, LineJoin join) {
  AddCurve(piece.left.Reversed());
  AddCurve(piece.right);
  if (started_) {
    AddJoin(last_, piece, join);
  } else {
    first_ = piece;
    started_ = true;
  }
  last_ = piece;
}

void Stroker::EndPath() {
  if (!started_) return;
  started_ = false;
  if (!flags.notClosed && last_.end == first_.start) {
    return AddJoin(last_, first_, thick_ ? flags.join : LineJoin::Bevel);
  }
  AddCap(thick_ ? flags.endCap : LineCap::None, last_.right.anchor1, last_.left.anchor1, last_.end);
  AddCap(thick_ ? flags.startCap : LineCap::None, first_.left.anchor0, first_.right.anchor0, first_.start);
}

void Stroker::AddJoin(const Piece& before, const Piece& after, LineJoin join) {
  switch (join) {
    case LineJoin::Round:
      AddRoundArc(after.left.anchor0, before.left.anchor1, before.end);
      AddRoundArc(before.right.anchor1, after.right.anchor0, before.end);
      break;
    case LineJoin::Bevel:
      AddLine(after.left.anchor0, before.left.anchor1);
      AddLine(before.right.anchor1, after.right.anchor0);
      break;
    case LineJoin::Miter:
      AddMiterJoin(before.left, after.left, before.end, true);
      AddMiterJoin(before.right, after.right, before.end, false);
      break;
    case LineJoin::Unclosed: break;
  }
}

void Stroker::AddCap(LineCap cap, Point from, Point to, Point center) {
  switch (cap) {
    case LineCap::Round: return AddRoundArc(from, to, center);
    case LineCap::None: return AddLine(from, to);
    case LineCap::Square: return AddSquareCap(from, to);
    case LineCap::Unclosed: return;
  }
}

// The inner side of a bend sweeps more than half a turn, and is simply cut across.
void Stroker::AddRoundArc(Point from, Point to, Point center) {
  constexpr int kShortestArc = 4;
  constexpr int32_t kLongestPiece = 45 * kOneDegree;
  if (Point::DistanceApprox(from, to) <= kShortestArc) return AddLine(from, to);
  const int32_t startAngle = Point::Angle(from, center);
  int32_t sweep = startAngle - Point::Angle(to, center);
  if (sweep < 0) sweep += 360 * kOneDegree;
  if (sweep <= kOneDegree || sweep > 180 * kOneDegree) return AddLine(from, to);

  const int count = (sweep + kLongestPiece - kOneDegree) / kLongestPiece;
  const int32_t step = sweep / count;
  const int32_t radius = Fixed::Div(width_ / 2, FixedTrig::Cos(step / 2));
  const auto controlPoint = [&](int i) {
    return Point::FromPolar(radius, startAngle - step / 2 - i * step, center);
  };
  Point control = controlPoint(0);
  for (int i = 1; i < count; ++i) {
    const Point nextControl = controlPoint(i);
    const Point anchor = Point::Midpoint(control, nextControl);
    AddCurve(Curve::Make(from, control, anchor));
    from = anchor;
    control = nextControl;
  }
  AddCurve(Curve::Make(from, control, to));
}

void Stroker::AddSquareCap(Point from, Point to) {
  const Point outward = {(from.y - to.y) / 2, (to.x - from.x) / 2};
  AddLine(from, from + outward);
  AddLine(from + outward, to + outward);
  AddLine(to + outward, to);
}

void Stroker::AddMiterJoin(const Curve& before, const Curve& after, Point center, bool reversed) {
  constexpr int32_t kSixteenth = Fixed::kOne / 16;
  const Line incoming =
      Line::Through(before.isLine ? before : before.SplitAt(Fixed::kOne - kSixteenth).second);
  const Line outgoing = Line::Through(after.isLine ? after : after.SplitAt(kSixteenth).first);
  const double reach = miterLimit / 256.0 * width_ / 2;
  const MiterCorners corners = FindMiterCorners(incoming, outgoing, Vector(center), reach);

  Point from = before.anchor1;
  for (int i = 0; i <= corners.count; ++i) {
    const Point to = i < corners.count ? corners.points[i] : after.anchor0;
    AddLine(reversed ? to : from, reversed ? from : to);
    from = to;
  }
}

}  // namespace lirra
