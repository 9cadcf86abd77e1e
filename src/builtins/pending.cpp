// Operations that are declared and called, but not built yet.

#include "player/player.h"

namespace lirra {

// ----
void Player::FinishPrintJob(bool) {}

}  // namespace lirra
