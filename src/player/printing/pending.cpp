// Operations that are declared and called, but not built yet.

#include "player/player.h"

namespace lirra {

void Player::Print(Timeline*, const PrintOptions&) {}

}  // namespace lirra
