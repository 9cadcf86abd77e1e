// Operations that are declared and called, but not built yet.

#include "builtins/interval_manager.h"
#include "builtins/local_connection.h"
#include "player/player.h"

namespace lirra {

IntervalManager::IntervalManager(Player&) {}
void IntervalManager::Service() {}
void IntervalManager::ServiceShort() {}
void IntervalManager::RemoveAll() {}
void LocalConnection::Service() {}
void Player::FinishPrintJob(bool) {}

}  // namespace lirra
