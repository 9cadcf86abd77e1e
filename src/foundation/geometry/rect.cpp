#include "foundation/geometry/rect.h"

#include <cstdlib>

#include "foundation/geometry/matrix.h"

namespace lirra {

Point Rect::AnchorPoint(int index) const {
  const Point center = Point::Midpoint({xmin, ymin}, {xmax, ymax});
  switch (index) {
    case 0: return {xmin, ymax};
    case 1: return {xmax, ymax};
    case 2: return {xmax, ymin};
    case 3: return {xmin, ymin};
    case 4: return {center.x, ymax};
    case 5: return {xmax, center.y};
    case 6: return {center.x, ymin};
    case 7: return {xmin, center.y};
    default: return center;
  }
}

bool Rect::NearEquals(const Rect& a, const Rect& b, int32_t tolerance) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
  const auto near = [tolerance](int64_t p, int64_t q) { return std::abs(p - q) <= tolerance; };
  return near(a.xmin, b.xmin) && near(a.xmax, b.xmax) && near(a.ymin, b.ymin) && near(a.ymax, b.ymax);
}

int32_t Rect::GapLength(const Rect& a, const Rect& b) {
  const auto gap = [](int32_t before, int32_t after) { return before > 0 ? before : std::max(after, 0); };
  return Point::Length({gap(a.xmin - b.xmax, b.xmin - a.xmax), gap(a.ymin - b.ymax, b.ymin - a.ymax)});
}

Rect Rect::TransformBounds(const Matrix& matrix, const Rect& r) {
  if (r.IsEmpty()) return Empty();
  Rect bounds = FromPoints(matrix.TransformPoint({r.xmin, r.ymin}), matrix.TransformPoint({r.xmax, r.ymax}));
  if (!matrix.IsDiagonal()) {
    bounds.AddPoint(matrix.TransformPoint({r.xmin, r.ymax}));
    bounds.AddPoint(matrix.TransformPoint({r.xmax, r.ymin}));
  }
  return bounds;
}

Rect Rect::MapBetween(const Rect& source, const Rect& r, const Rect& destination) {
  const auto scale = [](int32_t offset, int32_t from, int32_t to) {
    return static_cast<int32_t>(int64_t{offset} * to / (from != 0 ? from : 1));
  };
  return {destination.xmin + scale(r.xmin - source.xmin, source.Width(), destination.Width()),
          destination.xmax + scale(r.xmax - source.xmax, source.Width(), destination.Width()),
          destination.ymin + scale(r.ymin - source.ymin, source.Height(), destination.Height()),
          destination.ymax + scale(r.ymax - source.ymax, source.Height(), destination.Height())};
}

Rect Rect::Interpolate(const Rect& from, const Rect& to, int32_t ratio) {
  return {Fixed::Interpolate(from.xmin, to.xmin, ratio), Fixed::Interpolate(from.xmax, to.xmax, ratio),
          Fixed::Interpolate(from.ymin, to.ymin, ratio), Fixed::Interpolate(from.ymax, to.ymax, ratio)};
}

}  // namespace lirra
