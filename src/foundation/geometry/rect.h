// Integer rectangles, in twips or pixels. Both x bounds come first, as in movie files. "Empty" is a marker
// value, distinct from a rectangle without area, and is what comes out wherever a result would be inverted.
// A default Rect is all zeros, not empty.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/point.h"

namespace lirra {

struct Matrix;

struct Rect {
  static constexpr int32_t kEmptyCoord = 0x7FFFFFF;

  int32_t xmin = 0;
  int32_t xmax = 0;
  int32_t ymin = 0;
  int32_t ymax = 0;

  static constexpr Rect Empty() { return {kEmptyCoord, kEmptyCoord, kEmptyCoord, kEmptyCoord}; }
  // The largest rectangle that the player works with.
  static constexpr Rect Huge() { return {-0x400000, 0x3FFFFF, -0x400000, 0x3FFFFF}; }
  static constexpr Rect FromCoords(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
  }
  static constexpr Rect FromPoints(Point p, Point q) { return FromCoords(p.x, p.y, q.x, q.y); }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  constexpr bool IsEmpty() const { return xmin == kEmptyCoord; }
  constexpr int32_t Width() const { return xmax - xmin; }
  constexpr int32_t Height() const { return ymax - ymin; }
  int32_t DiagonalLength() const { return Point::Length({Width(), Height()}); }
  // 0-3: the corners (xmin, ymax), (xmax, ymax), (xmax, ymin), (xmin, ymin); 4-7: the middle of the side that
  // starts at each of them; anything else: the center.
  Point AnchorPoint(int index) const;

  // Borders count as inside, and touching as intersecting.
  constexpr bool ContainsPoint(Point p) const {
    return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax;
  }
  constexpr bool ContainsRect(const Rect& inner) const {
    return inner.xmin >= xmin && inner.xmax <= xmax && inner.ymin >= ymin && inner.ymax <= ymax;
  }
  static constexpr bool Intersects(const Rect& a, const Rect& b) {
    return !a.IsEmpty() && b.xmax >= a.xmin && b.xmin <= a.xmax && b.ymax >= a.ymin && b.ymin <= a.ymax;
  }
  static bool NearEquals(const Rect& a, const Rect& b, int32_t tolerance);
  static int32_t GapLength(const Rect& a, const Rect& b);

  constexpr void SetEmpty() { *this = Empty(); }
  constexpr void SetHuge() { *this = Huge(); }
  constexpr void AddPoint(Point p) { *this = Union(*this, {p.x, p.x, p.y, p.y}); }

  // These four leave an empty rectangle empty.
  constexpr void Offset(int32_t dx, int32_t dy) {
    if (!IsEmpty()) *this = {xmin + dx, xmax + dx, ymin + dy, ymax + dy};
  }
  constexpr void Inset(int32_t d) {
    if (!IsEmpty()) *this = UnlessInverted({xmin + d, xmax - d, ymin + d, ymax - d});
  }
  constexpr void Outset(int32_t d) { Inset(-d); }
  constexpr void Scale(int32_t k) {
    if (!IsEmpty()) *this = UnlessInverted({xmin * k, xmax * k, ymin * k, ymax * k});
  }

  [[nodiscard]] static constexpr Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), std::min(a.ymin, b.ymin),
            std::max(a.ymax, b.ymax)};
  }
  [[nodiscard]] static constexpr Rect Intersect(const Rect& a, const Rect& b) {
    if (a.IsEmpty() || b.IsEmpty()) return Empty();
    return UnlessInverted({std::max(a.xmin, b.xmin), std::min(a.xmax, b.xmax), std::max(a.ymin, b.ymin),
                           std::min(a.ymax, b.ymax)});
  }
  // The bounds of the four mapped corners.
  [[nodiscard]] static Rect TransformBounds(const Matrix& matrix, const Rect& r);
  // What lies in the destination frame as r lies in the source frame.
  [[nodiscard]] static Rect MapBetween(const Rect& source, const Rect& r, const Rect& destination);
  [[nodiscard]] static Rect Interpolate(const Rect& from, const Rect& to, int32_t ratio);

 private:
  static constexpr Rect UnlessInverted(const Rect& r) {
    return r.xmax >= r.xmin && r.ymax >= r.ymin ? r : Empty();
  }
};

}  // namespace lirra
