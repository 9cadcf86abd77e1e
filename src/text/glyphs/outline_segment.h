// One line or quadratic curve of a glyph, with the two questions that a distance field asks of it: which of
// its points is nearest to a given one, and where it crosses a row.
#pragma once

#include <optional>
#include <vector>

#include "text/glyphs/vec2.h"

namespace lirra {

struct RowCrossing {
  double x;
  int direction;  // 1 upward, -1 downward.
};

class OutlineSegment {
 public:
  struct Foot {
    double t;  // Exactly 0 or 1 at an end.
    double squaredDistance;
  };

  // The ends must differ.
  OutlineSegment(Vec2 from, std::optional<Vec2> control, Vec2 to);

  // Tight in y, so that every row inside it is crossed.
  Box2 Bounds() const;
  // Of unit length.
  Vec2 DirectionAt(double t) const;
  Vec2 End() const { return to_; }

  Foot NearestTo(Vec2 point) const;
  // Positive to the right of the direction of travel.
  double SignedDistance(Vec2 point, Foot foot) const;
  // An end that lies on the row counts as above it, so joined segments agree.
  void AddCrossings(double y, std::vector<RowCrossing>& crossings) const;

 private:
  Vec2 PointAt(double t) const { return from_ + (lead_ * 2 + bend_ * t) * t; }
  // Where it turns from rising to falling, or the other way.
  std::optional<double> TurningPoint() const;
  void AddCrossing(double y, double t0, double y0, double t1, double y1,
                   std::vector<RowCrossing>& crossings) const;

  Vec2 from_;
  Vec2 to_;
  Vec2 lead_;  // From the start to the control point, which for a line is its middle.
  Vec2 bend_;  // Half the second derivative; zero for a line.
};

}  // namespace lirra
