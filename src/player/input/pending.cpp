// Operations that are declared and called, but not built yet.

#include "player/input/button.h"
#include "player/player.h"

namespace lirra {

void Button::SetState(DisplayObject&, ButtonState) {}
void Player::TrackPointer(Point, bool, bool) {}
void Player::SetFocus(DisplayObject*) {}
void Player::MoveDraggedClip(Point) {}

}  // namespace lirra
