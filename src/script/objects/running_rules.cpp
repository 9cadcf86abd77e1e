#include "script/objects/running_rules.h"

#include "debugger/debugger_client.h"

namespace lirra {

void Running::ReportEndlessChain(Player& player) { player.ReportStackOverflow(DebugNotice::LookupLimit); }

bool Player::ContinueNativeLoop() {
  if (--run.actionsUntilTimeCheck == 0 && actionNesting > 0) CheckScriptTime();
  return !abortScripts.load(std::memory_order_relaxed) && !Memory::IsExhausted();
}

}  // namespace lirra
