#include "bitmap/bitmap_fill_ref.h"

#include <utility>

#include "bitmap/cached_surface.h"
#include "bitmap/data/bitmap_data.h"
#include "render/display_object.h"

namespace lirra {

BitmapFillRef::BitmapFillRef(std::shared_ptr<BitmapData> data, DisplayObject* user)
    : bitmap(std::move(data)), user_(user) {
  buffer = bitmap->AsBuffer();
  bitmap->AddUser(*this);
}

BitmapFillRef::~BitmapFillRef() { bitmap->ReleaseUser(*this); }

const DibBitmap* BitmapFillRef::Pixels() const { return bitmap->MapPixels(); }

void BitmapFillRef::AddChangedRect(const Rect& pixels) {
  // A smoothed pixel shows in its neighbors.
  changed = Rect::Intersect(Rect::Union(changed, Grown(pixels, 1, 1)), bitmap->Bounds());
  if (!user_) return;
  if (CachedSurface* cache = user_->EnabledCache()) cache->rebuildRequested = true;
  user_->Invalidate();
}

void BitmapFillRef::DropPixels() {
  buffer.Free();
  if (user_) user_->FreeRenderNodes();
}

}  // namespace lirra
