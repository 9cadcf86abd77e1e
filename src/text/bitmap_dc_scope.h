// Lets system fonts draw straight into a bitmap, or onto a printer's page, within a clip.
#pragma once

#include "foundation/geometry/rect.h"
#include "foundation/pixels/dib_bitmap.h"

namespace lirra {

class PrintDoc;

class BitmapDcScope {
 public:
  // The area is in pixels; without one it is the whole bitmap.
  BitmapDcScope(DibBitmap& target, const Rect* area)
      : bitmap(&target), clip(area ? *area : target.Bounds()) {}
  // The caller restores the page's clip afterwards.
  BitmapDcScope(PrintDoc& target, const Rect& area) : page(&target), clip(area) {}

  // One of the two.
  DibBitmap* bitmap = nullptr;
  PrintDoc* page = nullptr;
  Rect clip;
};

}  // namespace lirra
