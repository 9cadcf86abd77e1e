// A bitmap that a script has attached to a clip.
#pragma once

namespace lirra {

class DisplayObject;
struct DrawTarget;
struct RenderState;

namespace AttachedBitmap {

// Copies its pixels straight into the target. False when it has to be drawn as a fill.
bool TryDirectBlit(DisplayObject& object, const DrawTarget& target, const RenderState& state);

}  // namespace AttachedBitmap
}  // namespace lirra
