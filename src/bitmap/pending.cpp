// Operations that are declared and called, but not built yet.

#include "bitmap/cached_surface.h"
#include "bitmap/filter_script.h"
#include "render/display_object.h"

namespace lirra {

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
