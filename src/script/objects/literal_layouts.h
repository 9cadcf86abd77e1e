// The layouts of the tables that object literals were last made with, looked up by the literal's first name
// and its number of members. A layout is only a guess at what the plain writes would make, taken only when
// the names on the stack are the very atoms that made it; it is forgotten before each sweep, so none of its
// names can have died and left its address to another string.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/gc/gc_observer.h"
#include "script/objects/slot_table.h"

namespace lirra {

class LiteralLayouts : private GcObserver {
 public:
  explicit LiteralLayouts(Gc& gc) : GcObserver(gc) {}

  // The entry for such a literal; it may hold the layout of another.
  SlotLayout& For(const ScriptString* firstName, uint32_t memberCount) {
    const auto key = reinterpret_cast<uintptr_t>(firstName) ^ memberCount;
    return layouts_[(key * 0x9E3779B97F4A7C15 >> 32) % layouts_.size()];
  }

 private:
  void BeforeSweep() override {
    for (SlotLayout& layout : layouts_) layout.count = 0;
  }

  std::array<SlotLayout, 8> layouts_;
};

}  // namespace lirra
