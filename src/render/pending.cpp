// Operations that are declared and called, but not built yet.

#include "player/display/display.h"
#include "render/render_surface.h"
#include "render/shapes/drawing_shape.h"

namespace lirra {

RenderSurface::RenderSurface(Display& owner) : display(owner) {}
void RenderSurface::InvalidateRect(const Rect&, bool) {}
std::unique_ptr<DrawingShape> DrawingShape::Clone(DisplayObject&) const { return {}; }
Rect DisplayObject::LocalBounds(bool) { return {}; }
Rect DisplayObject::BoundsThroughParents(bool, bool) { return {}; }
Point DisplayObject::SubtractCacheOffsets(Point point) const { return point; }
Rect DisplayObject::StageBounds(bool) { return {}; }
void DisplayObject::SetScaleProperty(ClipProperty, double) {}

}  // namespace lirra
