// A shape's records as its parser gives them under the linear part of a matrix, kept with the character. A
// shape that is only moved from one frame to the next then reads none of its bytes again: every point of a
// record maps to the same device point plus the translation, so moving the kept points gives exactly what
// parsing under the whole matrix would. Styles are not kept, since colour transforms and fill matrices change
// them; a record that brings new styles notes where they start.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/curve.h"
#include "foundation/geometry/matrix.h"
#include "render/shapes/shape_parser.h"

namespace lirra {

struct ShapeOutline {
  // Past this many records a shape is parsed each time, so that a huge one costs no memory beyond its edges.
  static constexpr size_t kMaxSteps = size_t{1} << 16;
  // All the outlines kept at once hold no more records than this, some tens of megabytes, however many
  // large shapes a movie shows.
  static constexpr size_t kMaxKeptSteps = size_t{1} << 20;

  struct Step {
    ShapeRecord record;
    uint32_t fill0 = 0;
    uint32_t fill1 = 0;
    uint32_t line = 0;
    int32_t stylesAt = 0;  // Where the new styles of a record that has them begin.
    Curve edge;            // Of an edge record, without the translation.
  };

  Matrix linear;  // The matrix that the records were read under, whose translation is 0.
  // Until a second build under the same matrix, nothing is kept: shapes that are scaled on every frame would
  // only pay for the keeping.
  bool recorded = false;
  bool unkept = false;  // Its records were too many to keep, alone or beside the others kept.
  std::vector<Step> steps;

  ShapeOutline() = default;
  explicit ShapeOutline(const Matrix& linearPart) : linear(linearPart) {}
  ShapeOutline(const ShapeOutline&) = delete;
  ShapeOutline& operator=(const ShapeOutline&) = delete;
  ~ShapeOutline() { Forget(); }

  // False when the shape has too many records, or all outlines together would.
  bool Keep(const Step& step);
  void Forget();
};

}  // namespace lirra
