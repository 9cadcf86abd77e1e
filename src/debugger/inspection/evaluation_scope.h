// While it lives, scripts run for the debugger's sake: on the thread in hand, even above a stopped script,
// and without stopping themselves. What they throw goes no further, and an exception that was under way is
// unknown to them.
#pragma once

#include <cstddef>
#include <utility>

#include "debugger/debugger_client.h"
#include "player/player.h"

namespace lirra {

class EvaluationScope {
 public:
  explicit EvaluationScope(DebuggerClient& client)
      : client_(client),
        wasEvaluating_(std::exchange(client.evaluating_, true)),
        exception_(std::exchange(client.player.run.exception, ExceptionState::None)),
        thrownCount_(client.player.exceptionStack.Size()) {}
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;
  ~EvaluationScope() {
    client_.player.exceptionStack.Truncate(thrownCount_);
    client_.player.run.exception = exception_;
    client_.evaluating_ = wasEvaluating_;
  }

 private:
  DebuggerClient& client_;
  const bool wasEvaluating_;
  const ExceptionState exception_;
  const size_t thrownCount_;
};

}  // namespace lirra
