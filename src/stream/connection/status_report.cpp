#include "stream/connection/status_report.h"

#include <algorithm>

#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"

namespace lirra {

ScriptValue StatusReport::ToValue(Player& player) const {
  ScriptObject* info = player.NewObjectOfClass("Object");
  info->Set("code", code);
  info->Set("level", LevelName());
  if (description) info->Set("description", *description);
  if (details) info->Set("details", *details);
  return ScriptValue::FromObjectUnchecked(info);
}

bool StatusReport::IsError(ScriptValue info) {
  return info.IsObject() && info.AsObject()->Get("level").Chars() == u"error";
}

namespace Handlers {

MethodPath::MethodPath(std::string_view text) : method(text) {
  const size_t slash = text.rfind('/');
  if (slash == text.npos) return;
  path = text.substr(0, std::max<size_t>(slash, 1));
  method = text.substr(slash + 1);
}

std::optional<ScriptValue> Call(ScriptObject& object, std::string_view method, CallArguments arguments) {
  Player& player = object.GetPlayer();
  const ScriptValue name = player.InternInScope(method);
  if (!name.IsNonEmptyAtom() || player.abortScripts) return std::nullopt;
  const ScriptObject* function =
      player.GetMemberForRules(object, name, Running::IsCaseSensitive(player)).value.ObjectOrNull();
  if (!function || !function->IsCallable()) return std::nullopt;
  const ScriptValue result = player.Invoke(object, name, arguments);
  player.RunActions();
  return result;
}

std::optional<ScriptValue> CallByPath(ScriptObject& object, std::string_view name, CallArguments arguments) {
  const MethodPath target(name);
  ScriptObject* receiver =
      target.path.empty() ? &object : object.GetPlayer().LookupPath(&object, target.path);
  return receiver ? Call(*receiver, target.method, arguments) : std::nullopt;
}

void ReportToSystem(Player& player, ScriptValue info) {
  ScriptObject* globals = player.GetGlobalObject();
  if (!globals) return;
  ScriptObject* system = globals->Get("System").ObjectOrNull();
  Call(system ? *system : *globals, "onStatus", {info});
}

}  // namespace Handlers
}  // namespace lirra
