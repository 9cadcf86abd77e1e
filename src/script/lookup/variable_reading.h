// The read of a variable that most lookups take, in line where it is worth a call: an answer that the variable
// cache has filed under the frame's chain and that has held with nothing changed since.
#pragma once

#include "player/movie/movie.h"
#include "player/player.h"
#include "script/lookup/member_lookup.h"
#include "script/lookup/variable_cache.h"
#include "script/objects/running_rules.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"

namespace lirra::variables {

// The lookup in full.
VariableLookup GetFully(Player& player, Timeline* clip, ScriptValue name, Resolve resolve);
// No entry answers the search from the frame's chain, which may be null.
VariableLookup SearchWithoutEntry(Player& player, const ScopeNode* scope, Timeline* clip, ScriptValue atom,
                                  Resolve resolve);

// What Running::Checked gives for the slot's value, when that needs no call.
[[gnu::always_inline]] inline bool ReadPlainly(const Player& player, const PropertySlot& slot, ScriptValue& value) {
  value = slot.value;
  if (value.Tag() == ValueTag::Object) {
    // A direct object: the word less its tag.
    const ScriptObject& object =
        *reinterpret_cast<const ScriptObject*>(value.Word() - static_cast<uintptr_t>(ValueTag::Object));
    return Sandbox::IsInCurrentDomain(player, object) && object.IsOrdinary();
  }
  return value.Tag() != ValueTag::Indirect;
}

// What the quick search finds in the first scope object of the chain, when that is an ordinary object that
// holds the name itself in a slot that needs no call to be read; else null. The node holds its object for
// good and stands before the timeline's place.
[[gnu::always_inline]] inline ScriptObject* ReadFirstScopePlainly(const Player& player, const ScopeNode& node,
                                                                  ScriptValue atom, ScriptValue& value) {
  ScriptObject* object = node.ObjectInHand();
  // An ordinary object wraps none and has no timeline.
  if (!object || !object->IsOrdinaryHolder() || !Sandbox::IsInCurrentDomain(player, *object) ||
      !object->Elements().empty() || object->Ext().variableName->IsAtom()) {
    return nullptr;
  }
  const PropertySlot* slot = object->FindSlotAsItStands(atom, true);
  if (!slot || slot->Has(SlotFlags::Accessor | SlotFlags::NeedsVersion8) || !ReadPlainly(player, *slot, value))
    return nullptr;
  return object;
}

// The quick reading of an entry for a frame without locals, whose chain is the one that the entry is filed
// under, with all that does not depend on the frame worked out beforehand. It gives what the full reading
// gives, or nothing when that needs more than is looked at here, such as a value that is a clip's object. The
// holder's stamp is kept, so the slot is still the one that held the name, as plain as it was then, unless the
// holder has gained elements, which may yet be given slots among its members.
[[gnu::always_inline]] inline bool ReadWithoutLocals(const Player& player, const VariableCache::Entry& entry,
                                                     ScriptValue& value) {
  if (entry.targetObject) {
    // The clip is the entry's, or else the root movie, which stays.
    const Timeline& target = *entry.target;
    const ScriptObject* object = target.scriptObject.Get();
    if (object != entry.targetObject || Running::IsLibraryMovie(target) ||
        !Sandbox::IsInCurrentDomain(player, *object)) {
      return false;
    }
    if (entry.targetStamped && (object->Stamp() != entry.targetStamp || !player.variableCache.IsYoung(entry)))
      return false;
  }
  const ScriptObject& holder = *entry.holderObject;
  if (!holder.Elements().empty()) return false;
  return ReadPlainly(player, holder.SlotsAsTheyStand().data()[entry.slot], value);
}

// Most lookups come from a frame with a chain and no legacy rules, and are answered by an entry that has held
// with nothing changed since; for a frame without locals those are read here, all others in full. The entry is
// the one filed under the frame's whole chain. When that chain begins with the frame's locals, its own answers
// are filed under the rest, and one filed under the whole was made by a frame that passes the same objects
// without them being its locals, as a closure of the function does: their stamps are kept like any other.
// `kOfAction`: the read of the variable action, whose name is an atom. When the chain begins with the locals
// of a call, as a closure's begins with those of the function that made it, what they hold themselves is read
// at once, which no entry holds.
template <bool kOfAction = false>
[[gnu::always_inline]] inline VariableLookup Get(Player& player, Timeline* clip, ScriptValue name, Resolve resolve) {
  const RunFrame* frame = player.runFrames.Top();
  if ((!kOfAction && name.Tag() != ValueTag::Atom) || !frame || frame->legacy || !player.scopeMovie->caseSensitive)
      [[unlikely]] {
    return GetFully(player, clip, name, resolve);
  }
  const ScopeNode* const scope = frame->scope;
  if constexpr (kOfAction) {
    ScriptValue value;
    if (scope && scope->HoldsCallLocals() && !name.AsString()->HasPathUnits()) {
      if (ScriptObject* owner = ReadFirstScopePlainly(player, *scope, name, value))
        return {{.value = value, .found = true}, owner};
    }
  }
  VariableCache& cache = player.variableCache;
  const VariableCache::Entry& entry = cache.EntryFor(name.AsString(), scope, clip);
  // A search that passed no "__resolve" handler holds for one that would call it.
  if (entry.name != name.AsString() || entry.chain != scope || entry.clip != clip ||
      !(entry.resolves || resolve == Resolve::No)) {
    return SearchWithoutEntry(player, scope, clip, name, resolve);
  }
  // An entry filed under no chain is never read quickly.
  ScriptValue value;
  if (entry.checked != cache.Changes() || entry.context != player.currentContext || entry.withLocals ||
      !ReadWithoutLocals(player, entry, value)) {
    return GetFully(player, clip, name, resolve);
  }
  return {{.value = value, .found = true, .holder = entry.holder, .heir = entry.heir}, entry.owner};
}

}  // namespace lirra::variables
