// Operations that are declared and called, but not built yet.

#include "player/display/display.h"
#include "player/input/button.h"
#include "player/player.h"

namespace lirra {

void Button::SetState(DisplayObject&, ButtonState) {}
void Player::TrackPointer(Point, bool, bool) {}
DisplayObject* Display::ObjectUnderPoint(Point, bool) { return {}; }
void Player::SetFocus(DisplayObject*) {}
void Player::MoveDraggedClip(Point) {}
void Player::RefreshFocusRect(DisplayObject&) {}
void Player::StartDrag(Timeline*, bool, std::optional<Rect>) {}
void Player::StopDrag() {}

}  // namespace lirra
