#include "render/raster/blend_stack.h"

#include "render/raster/color_transform_table.h"

namespace lirra {

bool BlendStack::Push(BlendMode mode) {
  if (Count() == kMaxEntries) return false;
  entries_.push_back({.mode = mode});
  return true;
}

void BlendStack::SetTransform(const ColorTransform& transform) {
  using Mode = ColorTransformTable::Mode;
  const Mode mode = transform.IsAlphaOnly() ? Mode::AlphaScale : Mode::Unpremultiplied;
  Innermost().transform =
      transform.IsIdentity() ? nullptr : std::make_shared<ColorTransformTable>(transform, mode);
}

}  // namespace lirra
