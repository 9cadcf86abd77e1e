// Operations that are declared and called, but not built yet.

#include "bitmap/filter_script.h"
#include "render/display_object.h"

namespace lirra {

ScriptValue FilterScript::ToScriptArray(Player&, const FilterList&) { return {}; }
FilterList FilterScript::FromScriptArray(Player&, ScriptValue) { return {}; }
bool DisplayObject::HasBitmapCache() const { return {}; }
bool DisplayObject::HadBitmapCache() const { return {}; }
RenderSurface* DisplayObject::RenderSurfaceFor() const { return surface; }

}  // namespace lirra
