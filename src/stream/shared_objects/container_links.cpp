#include "stream/shared_objects/container_links.h"

#include <vector>

#include "script/objects/script_object.h"

namespace lirra {
namespace {

// Only these are stored member by member.
ScriptObject* TrackableIn(const PropertySlot& slot) {
  ScriptObject* object =
      slot.IsEmpty() || slot.Has(SlotFlags::DontEnum) ? nullptr : slot.Value().ObjectOrNull();
  if (!object || object->IsCallable()) return nullptr;
  return object->Is(NativeKind::Plain) || object->Is(NativeKind::Array) ? object : nullptr;
}

}  // namespace

ContainerLinks::ContainerLinks(ScriptObject& container, ScriptValue name, ContainerLinks* next)
    : container_(&container), name_(name.AsString()), next_(next) {}

void ContainerLinks::Link(ScriptObject& container, const PropertySlot& member) {
  if (ScriptObject* object = TrackableIn(member)) ++FindOrAdd(*object, container, member.Name()).count_;
}

void ContainerLinks::Remove(ScriptObject& member, ScriptObject& container) {
  ContainerLinks* link = Find(member, container);
  if (link && --link->count_ == 0 && Drop(member, container)) UnlinkAll(member);
}

void ContainerLinks::Relink(ScriptObject& container) {
  for (const PropertySlot& slot : container.Slots()) {
    if (ScriptObject* object = TrackableIn(slot)) FindOrAdd(*object, container, slot.Name()).count_ = 0;
  }
  for (const PropertySlot& slot : container.Slots()) Link(container, slot);
}

// No script runs meanwhile, so whatever waits its turn is kept alive by the object that it was found in.
void ContainerLinks::LinkAll(ScriptObject& container) {
  for (std::vector<ScriptObject*> waiting{&container}; !waiting.empty();) {
    ScriptObject& holder = *waiting.back();
    waiting.pop_back();
    for (const PropertySlot& slot : holder.Slots()) {
      ScriptObject* object = TrackableIn(slot);
      if (!object) continue;
      // The holder was not tracked before, so a link to it can only be the newest.
      const ContainerLinks* newest = object->Ext().containerLinks;
      if (!newest) waiting.push_back(object);
      if (!newest || newest->container_ != &holder) Prepend(*object, holder, slot.Name());
      ++object->Ext().containerLinks->count_;
    }
  }
}

void ContainerLinks::UnlinkAll(ScriptObject& container) {
  for (std::vector<ScriptObject*> waiting{&container}; !waiting.empty();) {
    const ScriptObject& holder = *waiting.back();
    waiting.pop_back();
    for (const PropertySlot& slot : holder.Slots()) {
      ScriptObject* object = slot.IsEmpty() ? nullptr : slot.Value().ObjectOrNull();
      if (object && Drop(*object, holder)) waiting.push_back(object);
    }
  }
}

std::unordered_set<ScriptObject*> ContainerLinks::HoldersOf(ScriptObject& object) {
  std::unordered_set<ScriptObject*> holders{&object};
  for (std::vector<ScriptObject*> waiting{&object}; !waiting.empty();) {
    ScriptObject& held = *waiting.back();
    waiting.pop_back();
    for (ContainerLinks* link = held.Ext().containerLinks; link; link = link->next_) {
      if (link->StillHolds(held) && holders.insert(link->container_).second)
        waiting.push_back(link->container_);
    }
  }
  return holders;
}

ContainerLinks* ContainerLinks::Find(const ScriptObject& member, const ScriptObject& container) {
  ContainerLinks* link = member.Ext().containerLinks;
  while (link && link->container_ != &container) link = link->next_;
  return link;
}

ContainerLinks& ContainerLinks::FindOrAdd(ScriptObject& member, ScriptObject& container, ScriptValue name) {
  if (ContainerLinks* known = Find(member, container)) return *known;
  Prepend(member, container, name);
  ContainerLinks& link = *member.Ext().containerLinks;
  if (!link.next_) LinkAll(member);
  return link;
}

void ContainerLinks::Prepend(ScriptObject& member, ScriptObject& container, ScriptValue name) {
  ObjectExtension& ext = member.OwnExt();
  ext.containerLinks = Gc::Of(&member).New<ContainerLinks>(container, name, ext.containerLinks.Get());
}

bool ContainerLinks::Drop(ScriptObject& member, const ScriptObject& container) {
  if (!member.Ext().containerLinks) return false;
  GcPtr<ContainerLinks>* place = &member.OwnExt().containerLinks;
  while (*place && (*place)->container_ != &container) place = &(*place)->next_;
  if (!*place) return false;
  (*place)->container_ = nullptr;
  *place = (*place)->next_;
  return !member.Ext().containerLinks;
}

// Native code overwrites members without telling anyone.
bool ContainerLinks::StillHolds(ScriptObject& member) {
  const ScriptValue value = ScriptValue::FromObjectUnchecked(&member);
  const PropertySlot* slot = container_->FindSlotUnchecked(ScriptValue::FromAtom(name_), true);
  if (slot && slot->Value() == value) return true;
  for (const PropertySlot& other : container_->Slots()) {
    if (other.IsEmpty() || other.Value() != value) continue;
    name_ = other.name;
    return true;
  }
  return false;
}

}  // namespace lirra
