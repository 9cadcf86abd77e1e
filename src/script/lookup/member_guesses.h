// Where members read by name were last found: for an object and a name, the number of the slot that held it.
// A number is only a guess, which the reader checks against the live object before it trusts it (the slot
// must bear exactly that name), so the table needs no upkeep when objects change or die. The object and the
// name are only compared, never read, and a dead object's address taken by a new one yields nothing worse
// than a guess that fails its check. Few entries, in place of one another where they meet.
#pragma once

#include <array>
#include <cstdint>

namespace lirra {

class ScriptObject;
class ScriptString;

class MemberGuesses {
 public:
  struct Entry {
    const ScriptObject* object = nullptr;
    const ScriptString* name = nullptr;
    uint32_t slot = 0;
  };

  // The only entry that the pair may have; it is theirs when both match.
  Entry& For(const ScriptObject* object, const ScriptString* name) {
    const uintptr_t key =
        (reinterpret_cast<uintptr_t>(object) >> 4) ^ (reinterpret_cast<uintptr_t>(name) >> 3);
    return entries_[(key ^ (key >> 7)) % entries_.size()];
  }

 private:
  std::array<Entry, 64> entries_{};
};

}  // namespace lirra
