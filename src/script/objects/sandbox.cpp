#include "script/objects/sandbox.h"

#include "net/security/security_scope.h"
#include "script/objects/running_rules.h"

namespace lirra::Sandbox {

[[gnu::noinline]] bool CanAccessForeignObjectQuietly(Player& player, const ScriptObject& object) {
  const SecurityWarningScope noWarnings(player, false);
  const SecurityPromptScope noPrompt(player, false);
  return CanAccessObject(player, object, true);
}

bool CanAccessForeignObject(const Player& player, const ScriptObject& object, bool allowArrival) {
  return IsOpenToOldContent(player, object) ||
         player.currentContext->CanAccess(object.Domain(), allowArrival);
}

bool IsOpenToOldContent(const Player& player, const ScriptObject& object) {
  const Timeline* clip = object.GetTimeline();
  return Running::FrameVersion(player) < 6 && clip && clip->movie && clip->movie->ContentVersion() < 6;
}

bool CanAccessMovie(const Player& player, const Timeline* timeline, bool allowArrival) {
  return timeline && timeline->scriptObject && CanAccessObject(player, *timeline->scriptObject, allowArrival);
}

}  // namespace lirra::Sandbox
