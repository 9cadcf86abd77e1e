// What the player remembers of the mouse, the keyboard focus and a drag.
#pragma once

#include "foundation/geometry/point.h"
#include "render/weak_display_object.h"

namespace lirra {

enum class PointerState { Outside, Up, Down };

struct MouseState {
  Point position;  // In window pixels.
  PointerState state = PointerState::Outside;
  bool panning = false;
  bool cursorHidden = false;
};

struct FocusState {
  WeakDisplayObject object;
};

struct DragState {
  WeakDisplayObject object;
  bool updatePending = false;  // The next frame moves the clip to the pointer.
};

}  // namespace lirra
