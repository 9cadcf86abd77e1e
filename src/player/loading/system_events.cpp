// Events of the player itself, which every script domain hears through its own "Mouse", "Key" or "Stage".

#include <algorithm>

#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

ScriptObject* FollowDottedName(ScriptObject* object, std::string_view name) {
  while (object && !name.empty()) {
    const std::string_view member = name.substr(0, name.find('.'));
    object = object->Get(member).ObjectOrNull();
    name.remove_prefix(std::min(member.size() + 1, name.size()));
  }
  return object;
}

}  // namespace

bool Player::SendSystemEvent(std::string_view objectName, std::string_view event, CallArguments arguments,
                             bool checkPanel) {
  if (actionNesting == 0) RestartScriptTime();
  bool handled = false;
  for (ScriptObject* global : security->ListDomainGlobals()) {
    const SecurityScope scope = SecurityScope::FromObject(*this, global);
    if (ScriptObject* broadcaster = FollowDottedName(global, objectName)) {
      handled |= BroadcastByName(*broadcaster, event, arguments, checkPanel);
    }
  }
  return handled;
}

}  // namespace lirra
