// The order in which the tables that are keyed by atoms search their cells. A name hashes by the address of
// its lower-case twin, so exact and case-blind searches share one path and no text is read.
#pragma once

#include <cstdint>

#include "foundation/values/script_string.h"

namespace lirra {

class NameProbe {
 public:
  // `cellCount` is a power of two.
  NameProbe(const ScriptString& name, uint32_t cellCount) : mask_(cellCount - 1) {
    // Strings lie at a fixed stride, which the multiplication spreads over the table.
    constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
    cell_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name.LowerTwin()) * kGoldenRatio >> 32) & mask_;
  }

  uint32_t Cell() const { return cell_; }
  void Next() { cell_ = (cell_ + step_++) & mask_; }

 private:
  uint32_t mask_;
  uint32_t cell_;
  uint32_t step_ = 7;
};

inline bool NameMatches(const ScriptString* stored, const ScriptString* name, bool caseSensitive) {
  return stored == name || (!caseSensitive && stored && stored->LowerTwin() == name->LowerTwin());
}

}  // namespace lirra
