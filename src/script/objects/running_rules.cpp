#include "script/objects/running_rules.h"

#include "debugger/debugger_client.h"

namespace lirra {

bool Running::CountLink(Player& player, int& links) {
  if (++links <= kPrototypeWalkLimit) return true;
  player.ReportStackOverflow(DebugNotice::LookupLimit);
  return false;
}

bool Player::ContinueNativeLoop() {
  if (--run.actionsUntilTimeCheck == 0 && actionNesting > 0) CheckScriptTime();
  return !abortScripts.load(std::memory_order_relaxed) && !Memory::IsExhausted();
}

}  // namespace lirra
