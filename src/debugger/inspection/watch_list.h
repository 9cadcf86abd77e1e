// The members that the debugger watches. A watch is two words that lie on the member's value if that is an
// object or a clip, and else on its slot. This list remembers them by name as well, so that a watch passes to
// a slot that is made later: for a member that was deleted, or that was inherited so far.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/gc/gc_weak_link.h"
#include "script/objects/property_slot.h"

namespace lirra {

class DebuggerClient;
class ScriptObject;

class WatchList {
 public:
  // Answers with the words that were there before. A first word of 0 ends the watch.
  void SetMemberAttributes(DebuggerClient& client, uint16_t objectId, std::string_view name,
                           WatchWords words);
  // Those set for the object or for the nearest of its prototypes.
  WatchWords Find(const ScriptObject& object, ScriptValue name) const;
  void Clear() { byName_.clear(); }

 private:
  struct Watch {
    WeakPtr<ScriptObject> object;
    WatchWords words;
  };

  void Remember(ScriptObject& object, ScriptValue name, WatchWords words);

  std::unordered_map<std::u16string, std::vector<Watch>> byName_;
};

}  // namespace lirra
