// A text field with embedded fonts goes through the rasterizer like any shape. With system fonts it is drawn
// straight into the target's pixels, between two passes.
#pragma once

namespace lirra {

class DisplayObject;
struct DrawTarget;
struct RenderState;

void DrawEditText(DisplayObject& object, const DrawTarget& target, RenderState& state);

// For a field with embedded fonts that has changed within itself, on a surface without caches: builds its
// drawing anew at once, under the state that the render walk will give it, and invalidates only the rows of
// its area that the new edges may paint otherwise than the old. False, having done nothing, when it cannot
// tell; the caller then invalidates its whole area.
bool RedrawChangedRows(DisplayObject& object, const RenderState& state);

}  // namespace lirra
