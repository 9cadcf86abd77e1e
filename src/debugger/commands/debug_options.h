// The switches that a debugger sets. Those about slow scripts are among the player's ScriptLimits.
#pragma once

#include <string>
#include <string_view>

namespace lirra {

class Player;

struct DebugOptions {
  // By name, in any letter case. An unknown option reads "undefined" and cannot be set.
  static std::string Get(Player& player, std::string_view name);
  static void Set(Player& player, std::string_view name, std::string_view value);

  bool squelch = false;  // Objects and members are not reported as they change. It has a message of its own.
  bool breakOnFault = false;
  bool enumerateOverride = false;  // Hidden members are reported too.
  bool loadMessages = false;
  bool notifyOnFailure = false;  // A refused breakpoint is answered.
  bool invokeSetters = false;    // Setters run at once, even while a script is stopped.
  bool consoleErrors = false;
};

}  // namespace lirra
