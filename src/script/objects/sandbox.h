// Whether the running code may touch an object. Code that runs outside every movie may touch all. A refusal
// is reported, unless the security warnings are switched off.
#pragma once

#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra::Sandbox {

// The common case, which asks nobody.
[[gnu::always_inline]] inline bool IsInCurrentDomain(const Player& player, const ScriptObject& object) {
  const SecurityContext* current = player.currentContext;
  const SecurityContext* owner = object.Domain();
  return current == owner || !current || (owner && &owner->Domain() == &current->Domain());
}

// The test for an object of another domain: old content's open clips, then the rules between movies.
bool CanAccessForeignObject(const Player& player, const ScriptObject& object, bool allowArrival);

// `allowArrival` also admits the objects of a movie that is only just arriving.
inline bool CanAccessObject(const Player& player, const ScriptObject& object, bool allowArrival = false) {
  return IsInCurrentDomain(player, object) || CanAccessForeignObject(player, object, allowArrival);
}

bool CanAccessForeignObjectQuietly(Player& player, const ScriptObject& object);

// For probing: admits arriving movies and reports nothing.
inline bool CanAccessObjectQuietly(Player& player, const ScriptObject& object) {
  return IsInCurrentDomain(player, object) || CanAccessForeignObjectQuietly(player, object);
}

// Content before version 6 knew no sandbox, so its clips stay open to other such content.
bool IsOpenToOldContent(const Player& player, const ScriptObject& object);

// The test for the script object of a timeline.
bool CanAccessMovie(const Player& player, const Timeline* timeline, bool allowArrival = false);

}  // namespace lirra::Sandbox
