// How connections, streams and shared objects speak to scripts: through optional handlers, with the rights
// that are in force, and with an error that nobody handles ending up at System.onStatus.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/values/script_value.h"
#include "script/interpreter/call_request.h"

namespace lirra {

enum class StatusLevel { Status, Error };

struct StatusReport {
  // The info object that "onStatus" is given.
  ScriptValue ToValue(Player& player) const;
  std::string_view LevelName() const { return level == StatusLevel::Error ? "error" : "status"; }
  // Whether the value is an object whose "level" is "error".
  static bool IsError(ScriptValue info);

  std::string_view code;
  StatusLevel level = StatusLevel::Status;
  std::optional<std::string_view> description{};
  std::optional<std::string_view> details{};
};

inline constexpr StatusReport kCallFailed{"NetConnection.Call.Failed", StatusLevel::Error};

namespace Handlers {

// A method's name and the path before it. The path of "/x" is "/"; without a slash it is empty.
struct MethodPath {
  explicit MethodPath(std::string_view text);

  std::string_view path;
  std::string_view method;
};

// The method's result, or nothing when the object has no such method. Whatever it queues runs too.
std::optional<ScriptValue> Call(ScriptObject& object, std::string_view method, CallArguments arguments = {});
// The same for a name that may begin with a slash path, which leads from the object to another.
std::optional<ScriptValue> CallByPath(ScriptObject& object, std::string_view name, CallArguments arguments);
// Calls "onStatus" of the System object, or of the global object when there is none.
void ReportToSystem(Player& player, ScriptValue info);

}  // namespace Handlers
}  // namespace lirra
