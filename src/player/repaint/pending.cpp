// Operations that are declared and called, but not built yet.

#include "player/display/display.h"
#include "player/player.h"

namespace lirra {

bool Player::EnsureBackBuffer(bool) { return {}; }
void Player::RepaintRect(std::optional<Rect>) {}
void Player::RepaintDirtyRects() {}
void Player::InvalidateDirtyRects() {}
void Display::SetBackground(Rgba8, int) {}
void Display::ResetBackground() {}
void Display::SetSurfaceBitmap(DibBitmap*) {}
void Display::RefreshSurface() {}
void Display::InvalidateFocusBounds(DisplayObject*) {}

}  // namespace lirra
