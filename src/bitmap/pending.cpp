// Operations that are declared and called, but not built yet.

#include "bitmap/attached_bitmap.h"
#include "bitmap/bitmap_fill_ref.h"
#include "bitmap/bitmap_script.h"
#include "bitmap/cached_surface.h"
#include "bitmap/filter_script.h"
#include "render/display_object.h"

namespace lirra {

bool AttachedBitmap::TryDirectBlit(DisplayObject&, const DrawTarget&, const RenderState&) { return {}; }
BitmapFillRef::BitmapFillRef(std::shared_ptr<BitmapData>, DisplayObject*) {}
BitmapFillRef::~BitmapFillRef() = default;
void BitmapFillRef::SetUser(DisplayObject*) {}
std::shared_ptr<BitmapData> Native::ValueToBitmapSurface(ScriptValue) { return {}; }
// ----
bool CachedSurface::Draw(DisplayObject&, DrawTarget&, RenderState&, const Scale9*) { return {}; }
void CachedSurface::ApplyToContext(RasterContext&) {}
void DisplayObject::InvalidateCachedAncestors(const Rect&) {}
Rect DisplayObject::BoundsWithCaches(const Matrix&) { return {}; }
ScriptValue FilterScript::ToScriptArray(Player&, const FilterList&) { return {}; }
FilterList FilterScript::FromScriptArray(Player&, ScriptValue) { return {}; }
bool CachedSurface::UpdateLayout(DisplayObject&, RenderState&) { return {}; }
void CachedSurface::RenderDirty(RenderSurface&) {}
bool CachedSurface::HitTestPoint(RenderState&, Point&) const { return true; }
void CachedSurface::Reset() {}
bool DisplayObject::HasBitmapCache() const { return {}; }
bool DisplayObject::HadBitmapCache() const { return {}; }
RenderSurface* DisplayObject::RenderSurfaceFor() const { return surface; }

}  // namespace lirra
