// The names of one display object's children. Every variable that a script does not find in a clip is also
// looked for among the clip's children, so with thousands of them a miss must not cost a walk of the list.
#pragma once

#include <cstdint>

#include "script/objects/atom_map.h"

namespace lirra {

class DisplayObject;

// The children whose names differ at most in case.
struct Namesakes {
  uint32_t count = 0;
  GcPtr<DisplayObject> only;  // Null once there have been several.
};

class ChildNameIndex final : public AtomHashMap<Namesakes> {
 public:
  // False when there is no memory; the index is then of no more use.
  bool Add(ScriptValue name, DisplayObject& child) {
    if (!name.IsAtom()) return true;
    const Namesakes* known = Lookup(name);
    return Insert(name, known ? Namesakes{known->count + 1, nullptr} : Namesakes{1, &child}, false);
  }

  void Drop(ScriptValue name) {
    Namesakes* known = name.IsAtom() ? Find(name, false) : nullptr;
    if (known && --known->count == 0) Remove(name, false);
  }

  const Namesakes* Lookup(ScriptValue name) const { return Find(name, false); }
};

}  // namespace lirra
