// Only one thread runs scripts. Work that arrives on the window thread while the debug worker is in the
// middle of a script waits in ScriptRunState::deferredCalls, and the worker performs it after its run.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class Player;

class DeferredCall : public Pooled {
 public:
  virtual ~DeferredCall() = default;
  virtual void Perform(Player& player) = 0;
};

}  // namespace lirra
