// What a walk over the display tree hands from a parent to its children.
#pragma once

#include "foundation/geometry/matrix.h"
#include "render/raster/blend_stack.h"
#include "render/raster/color_transform.h"

namespace lirra {

class BitmapDcScope;
class DisplayObject;
class RasterContext;
class RasterFill;

struct RenderState {
  // Goes from a parent's state to that of its child. The blend stack stays as it is.
  void ConcatTransforms(DisplayObject& child);

  Matrix matrix;  // From local twips to the sub-pixels of the target.
  ColorTransform colorTransform;
  BlendStack blendStack;
};

// Where an object is drawn.
struct DrawTarget {
  RasterContext& context;
  const RasterFill* clip = nullptr;     // The innermost mask or clip layer; it leads to the outer ones.
  BitmapDcScope* deviceText = nullptr;  // Set where system fonts may draw straight into the bitmap.
};

}  // namespace lirra
