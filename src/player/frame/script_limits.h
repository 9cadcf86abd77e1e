// The guards against runaway scripts. A movie's script-limits tag may change the first two.
#pragma once

#include <cstdint>

namespace lirra {

struct ScriptLimits {
  int maxRecursion = 256;
  int timeoutMs = 15000;
  int64_t timedSince = 0;           // By Player::ScriptClockMs; set through Player::RestartScriptTime.
  bool timeoutDisabled = false;     // By the debugger.
  bool questionSuppressed = false;  // By the debugger: a slow script goes on without the user being asked.
  bool questionShown = false;
};

}  // namespace lirra
