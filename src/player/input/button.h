// The button state machine. One button at a time is tracked, by the pointer or by the keyboard; all others are
// up. A button shows the children that its definition lists for its present state, while a sprite that acts
// as a button answers the same transitions with its frame labels. Handlers are only queued here.
#pragma once

#include <cstdint>

#include "render/display_object.h"

namespace lirra::Button {

void SetState(DisplayObject& button, ButtonState state);
// Tells the machine what is under the pointer, if anything. True when a state changed.
bool Track(Display& display, DisplayObject* target, bool pressed);
// Queues what a button, or a sprite that acts as one, does for a key. False when that is nothing.
bool QueueKeyActions(DisplayObject& object, int32_t keyCode);

}  // namespace lirra::Button
