// The names that a stretch of code refers to by number. Collected, and never changed once made.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"

namespace lirra {

class ConstantTable {
 public:
  // From a 16-bit count and that many zero-terminated texts. A text that is missing is the empty name.
  static ConstantTable* Create(Player& player, std::span<const uint8_t> operand);

  uint32_t Count() const { return count_; }
  // Undefined beyond the count.
  ScriptValue At(uint32_t index) const { return index < count_ ? atoms_[index].Get() : ScriptValue(); }

 private:
  GcPtr<CountedValue> atoms_;
  uint32_t count_ = 0;
};

}  // namespace lirra
