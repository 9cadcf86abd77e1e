// Lets system fonts draw straight into a bitmap, within a clip.
#pragma once

#include "foundation/geometry/rect.h"
#include "foundation/pixels/dib_bitmap.h"

namespace lirra {

class BitmapDcScope {
 public:
  // The area is in pixels; without one it is the whole bitmap.
  BitmapDcScope(DibBitmap& target, const Rect* area) : bitmap(target), clip(area ? *area : target.Bounds()) {}

  DibBitmap& bitmap;
  Rect clip;
};

}  // namespace lirra
