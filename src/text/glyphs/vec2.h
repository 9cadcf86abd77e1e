// Points, vectors and boxes in double precision, for the geometry of distance fields.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace lirra {

struct Vec2 {
  double x = 0;
  double y = 0;

  friend constexpr bool operator==(Vec2, Vec2) = default;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }

  constexpr double Dot(Vec2 other) const { return x * other.x + y * other.y; }
  // Positive when `other` points to the left, with y up.
  constexpr double Cross(Vec2 other) const { return x * other.y - y * other.x; }
  constexpr double SquaredLength() const { return Dot(*this); }
  double Length() const { return std::sqrt(SquaredLength()); }
  Vec2 Unit() const { return *this * (1 / Length()); }
};

// Empty at first.
struct Box2 {
  static constexpr double kFar = std::numeric_limits<double>::infinity();

  Vec2 low{kFar, kFar};
  Vec2 high{-kFar, -kFar};

  constexpr Vec2 Size() const { return high - low; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
  }
  constexpr void Add(Vec2 p) { Add(Box2{p, p}); }
  constexpr void Add(const Box2& other) {
    low = {std::min(low.x, other.low.x), std::min(low.y, other.low.y)};
    high = {std::max(high.x, other.high.x), std::max(high.y, other.high.y)};
  }
  constexpr double SquaredDistance(Vec2 p) const {
    return (p - Vec2{std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)}).SquaredLength();
  }
};

}  // namespace lirra
