// How content before version 5 sets a clip's scale and rotation: the matrix is taken apart and put together
// again in 16.16 arithmetic each time. Changes within a small tolerance are ignored, lest it drift.
#pragma once

#include "foundation/geometry/matrix.h"
#include "player/targets/clip_property.h"

namespace lirra {

// `property` is XScale, YScale or Rotation. The matrix takes the float form if `useFloat` is set, else the
// fixed.
void SetLegacyTransformProperty(Matrix& matrix, ClipProperty property, double value, bool useFloat);

}  // namespace lirra
