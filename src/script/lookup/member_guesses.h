// Where members read by name were last found: for a name, the number of the slot that held it in the object
// where it was last found. A number is only a guess, which the reader checks against the live object before
// it trusts it (the slot must bear exactly that name), so the table needs no upkeep when objects change or
// die. Objects made alike keep a name in the same slot, so that one guess serves all of them; objects made
// otherwise only make it fail its check. The name is only compared, never read. Few entries, in place of one
// another where they meet.
#pragma once

#include <array>
#include <cstdint>

namespace lirra {

class ScriptString;

class MemberGuesses {
 public:
  struct Entry {
    const ScriptString* name = nullptr;
    uint32_t slot = 0;
  };

  // The only entry that the name may have; it is the name's when the name matches.
  Entry& For(const ScriptString* name) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(name);
    return entries_[((key >> 4) ^ (key >> 10)) % entries_.size()];
  }

 private:
  std::array<Entry, 64> entries_{};
};

}  // namespace lirra
