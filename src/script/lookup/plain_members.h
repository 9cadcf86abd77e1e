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

// A place of the code that reads or writes members by name may keep the number of the slot where its member
// was last found, and try that slot first. The number is only a guess, and means nothing for another object:
// it is used only where the slot still bears exactly the name, in an object that keeps no bare elements and
// under the exact case rule, since then no other slot can bear it and the slot is the one that the search
// would find. Nothing else is kept, so nothing needs upkeep and nothing is kept alive.
inline constexpr uint32_t kNoGuess = UINT32_MAX;

// Whether an element kept without a slot may bear the name, which is then looked for before the slots.
inline bool MayNameElement(const ScriptObject& object, ScriptValue nameAtom) {
  return !object.Elements().empty() && nameAtom.AsString()->SpellsIndex();
}

// The slots as they stand, holes included: Slots() would give bare elements slots of their own.
inline std::span<PropertySlot> SlotsAsTheyStand(const ScriptObject& object) {
  return object.SlotsAsTheyStand();
}

// The slot at `guess` when the guess holds, for a search by the exact rule.
[[gnu::always_inline]] inline PropertySlot* SlotAtGuess(const ScriptObject& object, ScriptValue nameAtom,
                                                        uint32_t guess) {
  if (MayNameElement(object, nameAtom)) return nullptr;
  const std::span<PropertySlot> slots = SlotsAsTheyStand(object);
  return guess < slots.size() && slots[guess].name.Get() == nameAtom.AsString() ? &slots[guess] : nullptr;
}

// The same, when the quick paths may take the object.
[[gnu::always_inline]] inline PropertySlot* GuessedSlot(const Player& player, const ScriptObject& object,
                                                        ScriptValue nameAtom, bool caseSensitive,
                                                        uint32_t guess) {
  if (!caseSensitive || !object.IsOrdinary() || !Sandbox::IsInCurrentDomain(player, object)) return nullptr;
  return SlotAtGuess(object, nameAtom, guess);
}

// The slots are numbered as they stand: asking for Slots() here would give bare elements slots of their own,
// which moves every slot and empties the one in hand.
inline void KeepGuess(const ScriptObject& object, const PropertySlot& slot, uint32_t* guess) {
  if (guess) *guess = static_cast<uint32_t>(&slot - SlotsAsTheyStand(object).data());
}

// The stored value. Prototypes are searched only under the exact rules of version 7, which need no check at
// each of them. `guess`, if given, learns where an own member was found.
inline const CountedValue* Find(const Player& player, const ScriptObject& start, ScriptValue nameAtom,
                                bool exact, uint32_t* guess = nullptr) {
  constexpr int kMaxLinks = 8;
  if (!Sandbox::IsInCurrentDomain(player, start)) return nullptr;
  const ScriptObject* object = &start;
  for (int links = 0; object && links < kMaxLinks; ++links, object = object->CachedPrototype()) {
    if (!object->IsOrdinaryHolder()) break;
    // An element kept without a slot is read as it is: looking for its slot would give every element one.
    if (const CountedValue* element = object->FindElement(nameAtom)) {
      return NeedsNoCheck(player, *element) ? element : nullptr;
    }
    if (const PropertySlot* slot =
            object->FindSlotAsItStands(nameAtom, exact || player.scopeMovie->caseSensitive)) {
      if (object == &start) KeepGuess(start, *slot, guess);
      return !slot->Has(kSpecialFlags) && NeedsNoCheck(player, slot->value) ? &slot->value : nullptr;
    }
    if (!exact || object->Ext().variableName->IsAtom()) break;
  }
  return nullptr;
}

// Find's value where the guess holds and the member is a stored value; null otherwise, and Find decides.
[[gnu::always_inline]] inline const CountedValue* FindAtGuess(const Player& player, const ScriptObject& start,
                                                              ScriptValue nameAtom, bool exact,
                                                              uint32_t guess) {
  const PropertySlot* slot =
      GuessedSlot(player, start, nameAtom, exact || player.scopeMovie->caseSensitive, guess);
  return slot && !slot->Has(kSpecialFlags) && NeedsNoCheck(player, slot->value) ? &slot->value : nullptr;
}

// What a quick search knows.
enum class Answer : uint8_t { Found, Missing, Unsure };

// Player::GetMemberCaseSensitive for a chain of objects of the running code's own domain that hold stored
// values: no getter, no "__resolve", no clip child or built-in name, no prototype still to attach. Unsure,
// having changed nothing, as soon as the chain holds anything else; the full search then decides. `found`
// is written only when the member is found.
Answer Search(const Player& player, const ScriptObject& start, ScriptValue nameAtom, Resolve resolve,
              MemberLookup& found);

// Whether the write of a value that needs no check into an ordinary object of the running code, which no
// debugger or shared object hears of, would do no more than store it in that slot.
inline bool TakesStore(const ScriptObject& object, const PropertySlot& slot) {
  if (slot.Has(kSpecialFlags | SlotFlags::ReadOnly) || slot.value->IsIndirect()) return false;
  if (slot.name->CachedInt()) return true;
  // The names of the engine, of event handlers, and an array's "length".
  const char16_t initial = slot.name->LowerTwin()->Units().front();
  return initial != u'_' && initial != u'o' && !object.Is(NativeKind::Array);
}

// Player::GetMemberCaseSensitive's answer for a member that is a value stored in the object itself or in one
// of its first prototypes, where nothing else of the search could matter: an ordinary object of the running
// code's own domain, ordinary prototypes, no bare element that could bear the name, a slot with no getter or
// gate. False, having changed nothing, otherwise. Tables of more slots than are scanned are tried first at
// the slot where the name was last found.
bool FindStored(Player& player, ScriptObject& start, ScriptValue nameAtom, MemberLookup& found);

// Player::GetMemberCaseSensitive, for an object that Sandbox::IsInCurrentDomain has just admitted.
MemberLookup GetOpenMember(Player& player, ScriptObject& object, ScriptValue name, Resolve resolve);
// The whole search of Player::GetMemberCaseSensitive, which asks FindStored first.
MemberLookup SearchExactly(Player& player, ScriptObject& start, ScriptValue name, Resolve resolve);

// Replaces the value of a member that exists, if nothing has to follow from that. `guess` as for Find.
inline bool Overwrite(const Player& player, ScriptObject& object, ScriptValue nameAtom, ScriptValue value,
                      uint32_t* guess = nullptr) {
  if (!object.IsOrdinary() || !Sandbox::IsInCurrentDomain(player, object) || !NeedsNoCheck(player, value))
    return false;
  if (object.IsPersistent() || player.debugger->IsConnected()) return false;
  // A function learns the name that it is stored under.
  if (value.IsObject() && value.AsObject()->IsCallable()) return false;
  // The whole write keeps an element without a slot.
  if (object.FindElement(nameAtom)) return false;

  // A slot not found leaves the write to the whole one.
  PropertySlot* slot = object.FindSlotAsItStands(nameAtom, player.scopeMovie->caseSensitive);
  if (!slot) return false;
  KeepGuess(object, *slot, guess);
  if (!TakesStore(object, *slot)) return false;
  slot->value = value;
  return true;
}

// Overwrite of a member that holds no object by a value that is none, where the guess holds; false otherwise,
// and Overwrite decides.
[[gnu::always_inline]] inline bool OverwriteAtGuess(const Player& player, ScriptObject& object,
                                                    ScriptValue nameAtom, ScriptValue value, uint32_t guess) {
  if (value.Tag() >= ValueTag::Object || object.IsPersistent() || player.debugger->IsConnected())
    return false;
  PropertySlot* slot = GuessedSlot(player, object, nameAtom, player.scopeMovie->caseSensitive, guess);
  // A name made of parts is left to Overwrite, which puts it together.
  if (!slot || slot->value->Tag() >= ValueTag::Object || !slot->name->LowerTwin()->IsFlat() ||
      !TakesStore(object, *slot)) {
    return false;
  }
  slot->value = value;
  return true;
}

}  // namespace lirra::PlainMembers
