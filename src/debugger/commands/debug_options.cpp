#include "debugger/commands/debug_options.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"
#include "player/player.h"

namespace lirra {
namespace {

constexpr std::string_view kScriptTimeoutOption = "script_timeout";

bool* FindSwitch(Player& player, std::string_view name) {
  DebugOptions& options = player.debugger->options;
  const std::pair<std::string_view, bool*> switches[] = {
      {"disable_script_stuck", &player.limits.timeoutDisabled},
      {"disable_script_stuck_dialog", &player.limits.questionSuppressed},
      {"break_on_fault", &options.breakOnFault},
      {"enumerate_override", &options.enumerateOverride},
      {"lrm_load_messages", &options.loadMessages},
      {"notify_on_failure", &options.notifyOnFailure},
      {"invoke_setters", &options.invokeSetters},
      {"console_errors", &options.consoleErrors},
  };
  for (const auto& [known, flag] : switches) {
    if (CStr::EqualsNoCase(name, known)) return flag;
  }
  return nullptr;
}

}  // namespace

std::string DebugOptions::Get(Player& player, std::string_view name) {
  if (const bool* flag = FindSwitch(player, name)) return *flag ? "true" : "false";
  return CStr::EqualsNoCase(name, kScriptTimeoutOption) ? std::to_string(player.ScriptTimeLimitMs())
                                                        : "undefined";
}

void DebugOptions::Set(Player& player, std::string_view name, std::string_view value) {
  if (bool* flag = FindSwitch(player, name)) {
    *flag = value == "1" || CStr::EqualsNoCase(value, "on") || CStr::EqualsNoCase(value, "true");
  } else if (CStr::EqualsNoCase(name, kScriptTimeoutOption)) {
    const double milliseconds = Number::ParseDouble(value, true).value_or(0);
    if (milliseconds >= 1 && milliseconds <= INT32_MAX)
      player.limits.timeoutMs = static_cast<int>(milliseconds);
  }
}

}  // namespace lirra
