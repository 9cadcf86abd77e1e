// The way back from an object in shared data to the objects that hold it, so that a change at any depth finds
// the shared object that it concerns. An object has one link for each tracked container, and is tracked for
// as long as it has any; when the last goes, its own members lose their links to it. No walk recurses.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/values/script_value.h"

namespace lirra {

class ScriptObject;
struct PropertySlot;

// One link, and through it the rest of an object's list.
class ContainerLinks : public CollectedObject {
 public:
  ContainerLinks(ScriptObject& container, ScriptValue name, ContainerLinks* next);

  // A member of a tracked container has been given a value, or is about to lose one.
  static void Link(ScriptObject& container, const PropertySlot& member);
  static void Remove(ScriptObject& member, ScriptObject& container);
  // For a container whose members have been moved about unseen.
  static void Relink(ScriptObject& container);
  // For a container that begins or ceases to be tracked.
  static void LinkAll(ScriptObject& container);
  static void UnlinkAll(ScriptObject& container);

  // The object and all that hold it, directly or not.
  static std::unordered_set<ScriptObject*> HoldersOf(ScriptObject& object);

 private:
  static ContainerLinks* Find(const ScriptObject& member, const ScriptObject& container);
  static ContainerLinks& FindOrAdd(ScriptObject& member, ScriptObject& container, ScriptValue name);
  static void Prepend(ScriptObject& member, ScriptObject& container, ScriptValue name);
  // True when that was its last link.
  static bool Drop(ScriptObject& member, const ScriptObject& container);
  bool StillHolds(ScriptObject& member);

  CountedPtr<ScriptObject> container_;
  GcPtr<ScriptString> name_;  // Where in the container the object was last seen.
  GcPtr<ContainerLinks> next_;
  uint32_t count_ = 0;  // The members that hold it.
};

}  // namespace lirra
