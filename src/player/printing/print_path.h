// Outlines for a printer, in its own dots.
#pragma once

#include <vector>

#include "foundation/geometry/curve.h"

namespace lirra {

struct PrintPath {
  enum class Verb : uint8_t { Move, Line, Cubic };

  void MoveTo(Point point) { Add(Verb::Move, {point}); }
  void LineTo(Point point) { Add(Verb::Line, {point}); }
  void CubicTo(Point first, Point second, Point end) { Add(Verb::Cubic, {first, second, end}); }
  // The curve starts at the last point.
  void Follow(const Curve& curve) {
    if (curve.isLine) return LineTo(curve.anchor1);
    const std::array<Point, 4> cubic = curve.ToCubic();
    CubicTo(cubic[1], cubic[2], cubic[3]);
  }

  Rect Bounds() const {
    Rect bounds = Rect::Empty();
    for (const Point point : points) bounds.AddPoint(point);
    return bounds;
  }

  std::vector<Verb> verbs;
  std::vector<Point> points;  // Three for a cubic, else one.
  bool nonZero = true;        // Filled by winding, and not by the even-odd rule.

 private:
  void Add(Verb verb, std::initializer_list<Point> operands) {
    verbs.push_back(verb);
    points.insert(points.end(), operands);
  }
};

}  // namespace lirra
