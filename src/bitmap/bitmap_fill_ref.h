// One use of a script's bitmap by a display object, as an attached bitmap or as a fill of a drawing. The
// bitmap invalidates its users when it changes; when it is disposed of, it empties their buffers and frees
// their render objects.
#pragma once

#include <memory>

#include "foundation/geometry/rect.h"
#include "foundation/memory.h"
#include "render/raster/bitmap_buffer.h"
#include "render/weak_display_object.h"

namespace lirra {

class BitmapData;

class BitmapFillRef : public Pooled {
 public:
  BitmapFillRef(std::shared_ptr<BitmapData> data, DisplayObject* user);
  ~BitmapFillRef();
  BitmapFillRef(const BitmapFillRef&) = delete;
  BitmapFillRef& operator=(const BitmapFillRef&) = delete;

  // Null until the object that shows an attached bitmap has been placed.
  void SetUser(DisplayObject* user) { user_ = user; }
  // Null once the bitmap is disposed of.
  const DibBitmap* Pixels() const;

  void AddChangedRect(const Rect& pixels);
  void DropPixels();

  const std::shared_ptr<BitmapData> bitmap;
  BitmapBuffer buffer;           // Its pixels, with HasAlpha set for a transparent bitmap.
  Rect changed = Rect::Empty();  // The pixels that have changed since the last dirty walk.

 private:
  WeakDisplayObject user_;
};

}  // namespace lirra
