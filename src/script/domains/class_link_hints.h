// Where a global object keeps the classes that new objects are linked to, and where each class keeps its
// prototype: slot numbers to try before a search of the global object's many members. A number is only a
// guess, checked against the name that it stands for whenever it is used, so it needs no upkeep, and it is
// right for whichever global object it was learnt from.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/values/script_value.h"

namespace lirra {

class ClassLinkHints {
 public:
  struct Entry {
    const ScriptString* className = nullptr;  // Compared, never read.
    uint32_t classSlot = 0;
    uint32_t prototypeSlot = 0;
  };

  // The entry of the class, or a new one in place of the oldest.
  Entry& For(ScriptValue classAtom) {
    const ScriptString* name = classAtom.AsString();
    for (Entry& entry : entries_) {
      if (entry.className == name) return entry;
    }
    Entry& entry = entries_[next_++ % entries_.size()];
    entry = {.className = name};
    return entry;
  }

 private:
  std::array<Entry, 4> entries_;
  uint32_t next_ = 0;
};

}  // namespace lirra
