#include "builtins/system/host_bridge.h"

#include <utility>

#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {

void HostBridge::TellHost() { (void)player_.GetHostWindow(); }

void HostBridge::Initialize() {
  if (!std::exchange(initialized_, true) && player_.CheckSandboxAccess(player_.currentContext)) TellHost();
}

void HostBridge::CallOut(std::string_view text) {
  if (!text.empty() && player_.CheckSandboxAccess(player_.currentContext)) TellHost();
}

bool HostBridge::AddCallback(const std::string& name, const Callback& callback) {
  if (!player_.CheckSandboxAccess(callback.context) || name.empty()) return false;
  const auto earlier = callbacks_.find(name);
  if (earlier != callbacks_.end() && !callback.context->CanAccess(earlier->second.context, true))
    return false;
  callbacks_.insert_or_assign(name, callback);
  TellHost();
  return true;
}

std::optional<std::string> HostBridge::Invoke(std::string_view name, std::string_view request) {
  const auto found = callbacks_.find(name);
  ScriptObject* function = found == callbacks_.end() ? nullptr : found->second.function->ObjectOrNull();
  if (!function) return std::nullopt;
  ScriptObject* clip = player_.ValueToObject(found->second.clip);
  return player_.ValueToText(player_.InvokeFunction(*function, clip, {MakeValue(player_, request)}));
}

}  // namespace lirra
