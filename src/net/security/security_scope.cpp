#include "net/security/security_scope.h"

#include "net/security/security_manager.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

SecurityScope SecurityScope::FromObject(Player& player, const ScriptObject* object) {
  return SecurityScope(player, object ? object->Domain() : nullptr);
}

void SecurityScope::Enter(SecurityContext* context) {
  SecurityContext* const current = player_.currentContext;
  if (!context || context == current) return;
  // A movie that no request has named borrows its caller's rights, but never the player's own.
  if (context->madeOnArrival && current && !current->IsPrivileged()) return;

  // The built-in classes work on behalf of whichever movie of their domain has called them.
  SecurityContext* caller = context;
  if (context->isCopy && !player_.quiet && current && &context->Domain() == &current->Domain()) {
    if (current->version > 6) return;
    caller = current;
  }

  if (!entered_) {
    savedCurrent_ = current;
    savedCaller_ = player_.callerContext;
    entered_ = true;
  }
  player_.SetCurrentDomain(context);
  player_.SetCurrentDomainRecord(caller);
}

void SecurityScope::Restore() {
  player_.SetCurrentDomain(savedCurrent_);
  player_.SetCurrentDomainRecord(savedCaller_);
  entered_ = false;
}

NativeCallScope::NativeCallScope(Player& player)
    : player_(player),
      scope_(player, &player.security->PlayerContext()),
      frameDepth_(player.runFrames.Depth()) {
  player.PushRunFrame();
}

NativeCallScope::~NativeCallScope() { player_.PopRunFrames(frameDepth_); }

NoSecurityContextScope::NoSecurityContextScope(Player& player)
    : player_(player), saved_(player.currentContext) {
  player.SetCurrentDomain(nullptr);
}

NoSecurityContextScope::~NoSecurityContextScope() { player_.SetCurrentDomain(saved_); }

SecurityWarningScope::SecurityWarningScope(Player& player, bool enabled)
    : SecuritySwitchScope(player.security->warningsEnabled, enabled) {}

SecurityPromptScope::SecurityPromptScope(Player& player, bool enabled)
    : SecuritySwitchScope(player.security->promptEnabled, enabled) {}

}  // namespace lirra
