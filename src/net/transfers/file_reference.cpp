#include "net/transfers/file_reference.h"

#include <vector>

#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

std::string_view FileReference::Name() const { return std::string_view(path).substr(path.rfind('/') + 1); }

std::optional<std::string_view> FileReference::Type() const {
  const size_t dot = Name().rfind('.');
  return dot != path.npos ? std::optional(Name().substr(dot)) : std::nullopt;
}

void FileEvent::Send(ScriptObject& object, std::string_view event, CallArguments details) {
  Player& player = object.GetPlayer();
  if (player.shuttingDown || player.resetting) return;
  const auto scope = SecurityScope::FromObject(player, &object);
  // The caller's frame keeps these values alive.
  std::vector<ScriptValue> arguments{MakeValue(player, &object)};
  arguments.insert(arguments.end(), details.begin(), details.end());
  player.BroadcastByName(object, event, arguments);
}

void FileEvent::SendProgress(ScriptObject& object, int64_t done, int64_t total) {
  Send(object, "onProgress", {MakeValue(object.GetPlayer(), done), MakeValue(object.GetPlayer(), total)});
}

void FileEvent::SendSecurityError(ScriptObject& object) {
  Send(object, "onSecurityError", {object.GetPlayer().InternInScope("securitySandboxError")});
}

}  // namespace lirra
