// A scale-9 grid cuts an object into nine regions: when the object is scaled, the corners keep their size,
// the sides stretch one way and the center both ways. Shapes are distorted point by point, each point by the
// region that it falls in.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"

namespace lirra {

class DisplayObject;

class Scale9 {
 public:
  explicit Scale9(const Matrix& parentToDevice) : outer(parentToDevice) {}

  // False for a grid that does not lie strictly inside the content, and for an object that is turned,
  // skewed or mirrored.
  bool Setup(DisplayObject& object, const Rect& grid);

  // Follows its object into a cache.
  void MoveOnDevice(Point by) {
    outer.tx += by.x;
    outer.ty += by.y;
  }

  // From the twips of the object being built to the device.
  Point MapPoint(Point point) const;
  // Line widths do not follow the regions.
  int32_t TransformLength(int32_t length) const;

  Matrix outer;  // From the coordinates of the grid owner's parent to the device.
  Matrix inner;  // From those of the object being built to the owner's.

 private:
  Rect grid_ = Rect::Empty();
  std::array<Matrix, 9> regions_;  // Row by row.
};

}  // namespace lirra
