// A call of a script function that waits for the debug worker. Clips are kept as references, so the call
// finds one that was placed anew, and is dropped when one has gone for good.
#pragma once

#include "foundation/values/rooted_value.h"
#include "script/interpreter/call_request.h"
#include "script/interpreter/deferred_call.h"

namespace lirra {

class QueuedCall final : public DeferredCall {
 public:
  // Takes the arguments off the value stack.
  QueuedCall(Player& player, const CallRequest& request, size_t argumentCount);

  void Perform(Player& player) override;

 private:
  RootedValue thisObject_;
  RootedValue function_;
  RootedValue clip_;
  RootedValue name_;
  RootedValueVector arguments_;
  const bool construct_;
  const bool resolve_;
  const bool silent_;
};

}  // namespace lirra
