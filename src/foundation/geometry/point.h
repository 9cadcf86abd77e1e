// Integer points and vectors, in twips where they are positions. Sums wrap, as all geometry does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/fixed.h"

namespace lirra {

inline constexpr int32_t kTwipsPerPixel = 20;
// Where scripts multiply by this rather than divide, the last digit of the result can differ.
inline constexpr double kPixelsPerTwip = 0.05;

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  friend constexpr bool operator==(Point, Point) = default;
  friend constexpr Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
  friend constexpr Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
  friend constexpr Point operator-(Point p) { return {-p.x, -p.y}; }

  static constexpr Point Midpoint(Point p, Point q) { return {(p.x + q.x) >> 1, (p.y + q.y) >> 1}; }
  // Factors and ratios are 16.16, angles 16.16 degrees.
  static constexpr Point Scale(Point p, int32_t factor) {
    return {Fixed::Mul(p.x, factor), Fixed::Mul(p.y, factor)};
  }
  static constexpr Point Interpolate(Point from, Point to, int32_t ratio) {
    return from + Scale(to - from, ratio);
  }

  // Up to an eighth too long, but nearly free.
  static constexpr int32_t LengthApprox(Point v) {
    const int32_t x = SaturatingAbs(v.x);
    const int32_t y = SaturatingAbs(v.y);
    return x + y - (std::min(x, y) >> 1);
  }
  static constexpr int32_t DistanceApprox(Point p, Point q) { return LengthApprox(p - q); }
  static int32_t Length(Point v);
  static int32_t Distance(Point p, Point q) { return Length(p - q); }

  static int32_t Angle(Point v);
  static int32_t Angle(Point p, Point origin) { return Angle(p - origin); }
  static Point FromPolar(int32_t length, int32_t angle);
  static Point FromPolar(int32_t length, int32_t angle, Point origin) {
    return origin + FromPolar(length, angle);
  }
  // The vector scaled to the given length; (0, 0) stays as it is.
  [[nodiscard]] static Point Normalize(Point v, int32_t length);
};

struct PointF {
  float x = 0;
  float y = 0;

  double Length() const;
};

}  // namespace lirra
