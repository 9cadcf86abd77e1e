// What the player remembers of the mouse, the keyboard, the focus and a drag. Input runs scripts at nearly
// every step, and a script may remove any object, so all references to objects are weak.
#pragma once

#include <string>

#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "player/host_types.h"
#include "player/input/key_event.h"
#include "player/movie/shared_ref.h"
#include "render/weak_display_object.h"

namespace lirra {

class SecurityContext;

enum class PointerState { Outside, Up, Down };

struct MouseState {
  Point position;                              // In window pixels, as is panStart.
  PointerState state = PointerState::Outside;  // Outside too while the keyboard drives the buttons.
  bool buttonDown = false;                     // From a press that was taken to its release.
  bool buttonHeld = false;  // The same, but from the end of the press's handling to the end of the release's.
  bool panning = false;
  Point panStart;
  bool cursorHidden = false;
  CursorKind cursor = CursorKind::PanHand;
};

struct KeyboardState {
  KeyEvent lastKey;
  // That of the text field into which the key was typed, if any: only movies with access to it may read the
  // key.
  SecurityContext* lastKeyContext = nullptr;
  bool sendingKeyDown = false;    // While the clips hear of a key going down.
  bool scriptMovedFocus = false;  // Meanwhile; the same key then does not move it again.
};

// The text link over which the context menu was opened.
struct MenuLink {
  std::string url;
  std::string target;
  SharedRef<Timeline> clip;
  SecurityContext* context = nullptr;
};

// A place in the tab order.
struct FocusStop {
  WeakDisplayObject object;
  Rect bounds = Rect::Empty();  // In the sub-pixels of the stage.
};

// The end at which the Tab key has run out of the movie.
enum class FocusExit { None, Backward, Forward };

struct FocusState {
  WeakDisplayObject object;     // What scripts see as focused.
  WeakDisplayObject textFocus;  // The text field that takes what is typed.
  FocusStop current;            // Where keyboard navigation stands. The mouse ends it,
  FocusStop previous;           // and Tab takes it up again from here.
  bool beingLost = false;  // While "onKillFocus" runs.
  int timesCleared = 0;         // Tells whether a handler has cleared the focus in the middle of a change.
  bool caretVisible = false;    // The phase of its blinking.
  bool suspended = false;       // While the settings panel shows.
  WeakDisplayObject beforeSuspension;
};

struct DragState {
  WeakDisplayObject object;
  bool updatePending = false;   // The next frame moves the clip to the pointer.
  Point anchor;                 // The pointer position that the clip last followed.
  Rect limits = Rect::Empty();  // In the twips of the clip's parent.
};

}  // namespace lirra
