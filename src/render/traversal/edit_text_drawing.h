// A text field with embedded fonts goes through the rasterizer like any shape. With system fonts it is drawn
// straight into the target's pixels, between two passes.
#pragma once

namespace lirra {

class DisplayObject;
struct DrawTarget;
struct RenderState;

void DrawEditText(DisplayObject& object, const DrawTarget& target, RenderState& state);

}  // namespace lirra
