#include "foundation/values/script_stack.h"

#include <algorithm>

#include "foundation/values/rooted_value.h"

namespace lirra {

ScriptValue ScriptStack::noItems_[kGuardCells];

bool ScriptStack::Grow() {
  const size_t size = Size();
  if (!items_.Resize(kGuardCells + std::max(2 * Capacity(), kInitialCapacity))) {
    Memory::SetExhausted();
    return false;
  }
  bottom_ = items_.data() + kGuardCells;
  top_ = bottom_ + size;
  end_ = items_.end();
  std::fill(items_.data(), bottom_, ScriptValue::Undefined());
  std::fill(top_, end_, ScriptValue::Undefined());
  root_.SetRange(bottom_, (end_ - bottom_) * sizeof(ScriptValue));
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
