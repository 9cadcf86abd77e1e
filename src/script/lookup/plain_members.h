// Most reads and writes concern a member that is no more than a stored value. These shortcuts recognize that
// case and nothing else, and run no script; whenever they decline, the full lookup or write decides.
#pragma once

#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"

namespace lirra::PlainMembers {

inline constexpr SlotFlags kSpecialFlags =
    SlotFlags::Accessor | SlotFlags::VersionGates | SlotFlags::LegacyOnly;

// Whether the value may be handed to the running code as it is.
inline bool NeedsNoCheck(const Player& player, ScriptValue value) {
  if (value.Tag() < ValueTag::Object) return true;
  return !value.IsIndirect() && value.AsObject()->IsOrdinary() &&
         Sandbox::IsInCurrentDomain(player, *value.AsObject());
}

// The stored value. Prototypes are searched only under the exact rules of version 7, which need no check at
// each of them.
inline const CountedValue* Find(const Player& player, const ScriptObject& start, ScriptValue nameAtom,
                                bool exact) {
  constexpr int kMaxLinks = 8;
  if (!Sandbox::IsInCurrentDomain(player, start)) return nullptr;
  const ScriptObject* object = &start;
  for (int links = 0; object && links < kMaxLinks; ++links, object = object->CachedPrototype()) {
    if (!object->IsOrdinary()) break;
    // An element kept without a slot is read as it is: looking for its slot would give every element one.
    if (const CountedValue* element = object->FindElement(nameAtom)) {
      return NeedsNoCheck(player, *element) ? element : nullptr;
    }
    if (const PropertySlot* slot =
            object->FindSlotUnchecked(nameAtom, exact || player.scopeMovie->caseSensitive)) {
      return !slot->Has(kSpecialFlags) && NeedsNoCheck(player, slot->value) ? &slot->value : nullptr;
    }
    if (!exact || object->Ext().variableName->IsAtom()) break;
  }
  return nullptr;
}

// What a quick search knows.
enum class Answer : uint8_t { Found, Missing, Unsure };

// Player::GetMemberCaseSensitive for a chain of objects of the running code's own domain that hold stored
// values: no getter, no "__resolve", no clip child or built-in name, no prototype still to attach. Unsure,
// having changed nothing, as soon as the chain holds anything else; the full search then decides. `found`
// is written only when the member is found.
Answer Search(const Player& player, const ScriptObject& start, ScriptValue nameAtom, Resolve resolve,
              MemberLookup& found);

// Replaces the value of a member that exists, if nothing has to follow from that.
inline bool Overwrite(const Player& player, ScriptObject& object, ScriptValue nameAtom, ScriptValue value) {
  if (!object.IsOrdinary() || !Sandbox::IsInCurrentDomain(player, object) || !NeedsNoCheck(player, value))
    return false;
  if (object.IsPersistent() || player.debugger->IsConnected()) return false;
  // A function learns the name that it is stored under.
  if (value.IsObject() && value.AsObject()->IsCallable()) return false;
  // The whole write keeps an element without a slot.
  if (object.FindElement(nameAtom)) return false;

  PropertySlot* slot = object.FindSlotUnchecked(nameAtom, player.scopeMovie->caseSensitive);
  if (!slot || slot->Has(kSpecialFlags | SlotFlags::ReadOnly) || slot->value->IsIndirect()) return false;
  if (!slot->name->CachedInt()) {
    // The names of the engine, of event handlers, and an array's "length".
    const char16_t initial = slot->name->LowerTwin()->Units().front();
    if (initial == u'_' || initial == u'o' || object.Is(NativeKind::Array)) return false;
  }
  slot->value = value;
  return true;
}

}  // namespace lirra::PlainMembers
