#include "foundation/values/script_stack.h"

#include <algorithm>

#include "foundation/values/rooted_value.h"

namespace lirra {

bool ScriptStack::Grow() {
  const size_t size = Size();
  if (!items_.Resize(std::max(2 * Capacity(), kInitialCapacity))) {
    Memory::SetExhausted();
    return false;
  }
  top_ = items_.data() + size;
  std::fill(top_, items_.end(), ScriptValue::Undefined());
  root_.SetRange(items_.data(), items_.Span().size_bytes());
  return true;
}

void ScriptStack::RunReleasePass() {
  Gc* gc = root_.GetGc();
  if (!gc || !gc->HasZeroCountObjects()) return;
  // A copy, since a destructor may push and pop.
  RootedValueVector spared;
  if (spared.Append(Values())) gc->ReleaseZeroCountObjects();
}

}  // namespace lirra
