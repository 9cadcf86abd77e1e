// Operations that are declared and called, but not built yet.

#include "player/display/display.h"

namespace lirra {

Rect DisplayObject::BoundsThroughParents(bool, bool) { return {}; }
Rect DisplayObject::StageBounds(bool) { return {}; }
void DisplayObject::SetScaleProperty(ClipProperty, double) {}

}  // namespace lirra
