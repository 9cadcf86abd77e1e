// What the player remembers of the mouse, the keyboard focus and a drag.
#pragma once

#include <string>

#include "foundation/geometry/point.h"
#include "player/movie/shared_ref.h"
#include "render/weak_display_object.h"

namespace lirra {

class SecurityContext;

enum class PointerState { Outside, Up, Down };

struct MouseState {
  Point position;  // In window pixels.
  PointerState state = PointerState::Outside;
  bool panning = false;
  bool cursorHidden = false;
};

// The text link over which the context menu was opened.
struct MenuLink {
  std::string url;
  std::string target;
  SharedRef<Timeline> clip;
  SecurityContext* context = nullptr;
};

struct FocusState {
  WeakDisplayObject textFocus;  // The text field that takes what is typed.
  WeakDisplayObject object;
};

struct DragState {
  WeakDisplayObject object;
  bool updatePending = false;  // The next frame moves the clip to the pointer.
};

}  // namespace lirra
