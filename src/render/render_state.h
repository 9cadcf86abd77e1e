// What a walk over the display tree hands from a parent to its children.
#pragma once

#include "foundation/geometry/matrix.h"
#include "render/raster/blend_stack.h"
#include "render/raster/color_transform.h"

namespace lirra {

struct RenderState {
  Matrix matrix;  // From local twips to the sub-pixels of the target.
  ColorTransform colorTransform;
  BlendStack blendStack;
};

}  // namespace lirra
