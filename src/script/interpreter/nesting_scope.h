// One level of the machine stack that scripts occupy: a run of the interpreter, or a native function. The
// time limit counts from the start of the outermost level, and an exception that leaves that level is
// uncaught.
#pragma once

#include "player/player.h"
#include "script/interpreter/exceptions.h"

namespace lirra {

class NestingScope {
 public:
  explicit NestingScope(Player& player) : player_(player) {
    if (player.actionNesting++ == 0) player.RestartScriptTime();
  }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  ~NestingScope() {
    if (player_.run.exception == ExceptionState::Throwing && IsOutermost()) ReportUncaughtException(player_);
    --player_.actionNesting;
  }

  bool IsOutermost() const { return player_.actionNesting == 1; }

  // A run that would begin this deep overflows instead.
  static constexpr int kMostNestedRuns = 255;

 private:
  Player& player_;
};

}  // namespace lirra
