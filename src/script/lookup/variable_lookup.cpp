// Variables: names, perhaps with a path in front, that are looked for along the scope chain.
#include "script/lookup/plain_members.h"
#include "script/lookup/scope_objects.h"
#include "script/lookup/variable_cache.h"
#include "script/lookup/variable_reading.h"
#include "script/objects/object_stamp.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

bool MayHoldPath(ScriptValue name) {
  if (name.IsAtom()) return name.AsString()->HasPathUnits();
  return name.Chars().find_first_of(u".:/") != std::u16string_view::npos;
}

struct VariableName {
  VariableName(Player& player, ScriptValue fullName) : member(fullName) {
    const size_t separator = player.SplitVariablePath(fullName);
    if (separator == std::u16string_view::npos) return;
    path = ScriptValue::FromString(fullName.AsString()->Substring(0, static_cast<int32_t>(separator)))
               .ToCString();
    member = player.InternWide(fullName.Chars().substr(separator + 1));
  }

  // An empty path leads nowhere.
  ScriptObject* OwnerFrom(Player& player, ScriptObject* scope) const {
    return path ? player.LookupPath(scope, *path) : scope;
  }

  std::optional<std::string> path;
  ScriptValue member;
};

template <typename OwnerFrom>
VariableLookup SearchScopes(Player& player, Timeline* clip, ScriptValue member, Resolve resolve,
                            OwnerFrom ownerFrom) {
  const bool caseSensitive = Running::IsCaseSensitive(player);
  VariableLookup found;
  VisitScopeObjects(player, clip, [&](ScriptObject& scope) {
    ScriptObject* owner = ownerFrom(&scope);
    if (!owner) return false;
    if (const MemberLookup lookup = player.GetMemberForRules(*owner, member, caseSensitive, resolve))
      found = {lookup, owner};
    return found.found;
  });
  return found;
}

[[gnu::noinline]] VariableLookup SearchScopesFully(Player& player, Timeline* clip, ScriptValue name,
                                                   Resolve resolve) {
  return SearchScopes(player, clip, name, resolve, [](ScriptObject* scope) { return scope; });
}

[[gnu::noinline]] VariableLookup GetVariableByPath(Player& player, Timeline* clip, ScriptValue name,
                                                   Resolve resolve) {
  if (!player.LegacyRulesInForce() && TargetPath::IsSlashPath(name.Chars())) {
    if (Timeline* target = player.FindTargetChecked(clip, name.ToCString())) {
      return {{.value = MakeValue(player, target), .found = true}};
    }
  }
  const VariableName variable(player, name);
  return SearchScopes(player, clip, variable.member, resolve,
                      [&](ScriptObject* scope) { return variable.OwnerFrom(player, scope); });
}

// The scope chain that a remembered search is filed under. A frame's locals are made anew at each call and
// so are left out of it.
const ScopeNode* ChainOfSearch(const RunFrame* frame) {
  if (!frame || frame->legacy || !frame->scope) return nullptr;
  const ScopeNode* chain = frame->scope;
  return frame->activation && chain->Object() == frame->activation ? chain->Outer() : chain;
}

// The remembered answer, when each object that it rests on is still as it was.
class RememberedSearch {
 public:
  RememberedSearch(Player& player, const VariableCache::Entry& entry, ScriptValue atom, Resolve resolve)
      : player_(player),
        entry_(entry),
        atom_(atom),
        resolve_(resolve),
        slot_(entry.slot),
        step_(entry.steps.data()),
        last_(step_ + entry.stepCount - 1) {}

  bool Read(Timeline* clip, VariableLookup& found) {
    const RunFrame* frame = player_.runFrames.Top();
    const ScriptObject* locals = frame ? frame->activation : nullptr;
    ScopeWalk walk(player_, clip);
    for (;; ++step_) {
      ScriptObject* scope = walk.Next();
      if (!scope || !Sandbox::IsInCurrentDomain(player_, *scope) || scope->WrappedObject()) return false;
      if (step_->isLocals ? scope != locals || (step_ != last_ && !LacksName(*scope)) : !IsAsBefore(scope))
        return false;
      ScriptObject* object = scope;
      ScriptObject* heir = nullptr;
      while (step_ != last_ && !step_[1].startsScope) {
        heir = std::exchange(object, object->CachedPrototype());
        ++step_;
        if (!IsAsBefore(object)) return false;
      }
      if (step_ == last_) {
        found.owner = scope;
        return ReadHolder(*object, heir, found);
      }
      // Locals are not stamped, so their lack of a prototype is looked at again.
      if (object->CachedPrototype()) return false;
    }
  }

  // The same answer, while nothing that an entry keeps has changed since it last held, and the frame differs
  // from the one it held for only in what is looked at here.
  bool ReadQuickly(const RunFrame& frame, Timeline* clip, VariableLookup& found) const {
    if ((frame.scope != entry_.chain) != entry_.withLocals) return false;
    const VariableCache::Step* const first = entry_.steps.data();
    if (entry_.withLocals) {
      ScriptObject& locals = *frame.activation;
      if (!Sandbox::IsInCurrentDomain(player_, locals) || locals.WrappedObject()) return false;
      if (last_ == first) {
        found.owner = &locals;
        return ReadHolder(locals, nullptr, found);
      }
      if (!LacksName(locals) || locals.CachedPrototype()) return false;
    }
    if (entry_.targetStep >= 0) {
      const Timeline& target = clip ? *clip : *player_.rootMovie;
      const ScriptObject* object = target.scriptObject.Get();
      const VariableCache::Step& step = first[entry_.targetStep];
      if (object != step.object || Running::IsLibraryMovie(target) || !Sandbox::IsInCurrentDomain(player_, *object) ||
          (&step != last_ && object->Stamp() != step.stamp)) {
        return false;
      }
    }
    found.owner = first[entry_.ownerStep].object;
    return ReadHolder(*last_->object, last_->startsScope ? nullptr : last_[-1].object, found);
  }

 private:
  // The holder need not be as it was, only hold the name in the same slot.
  bool IsAsBefore(const ScriptObject* object) const {
    return object == step_->object && (step_ == last_ || object->Stamp() == step_->stamp);
  }

  // What the stamp of another object would tell.
  bool LacksName(const ScriptObject& locals) const {
    return locals.Elements().empty() && !locals.GetTimeline() && !locals.Ext().variableName->IsAtom() &&
           !(resolve_ == Resolve::Yes && locals.HasResolveHandler()) && !locals.FindSlotUnchecked(atom_, true);
  }

  bool ReadHolder(ScriptObject& holder, ScriptObject* heir, VariableLookup& found) const {
    if (!holder.Elements().empty() || holder.Ext().variableName->IsAtom()) return false;
    const std::span<const PropertySlot> slots = holder.SlotsAsTheyStand();
    if (slot_ >= slots.size()) return false;
    const PropertySlot& slot = slots[slot_];
    if (slot.name.Get() != atom_.AsString() || slot.Has(SlotFlags::Accessor | SlotFlags::NeedsVersion8) ||
        (!player_.bindings.IsEmpty() && holder.GetTimeline())) {
      return false;
    }
    found.value = Running::Checked(player_, slot.value);
    found.found = true;
    found.holder = heir ? &holder : nullptr;
    found.heir = heir;
    return true;
  }

  Player& player_;
  const VariableCache::Entry& entry_;
  const ScriptValue atom_;
  const Resolve resolve_;
  const uint32_t slot_;
  const VariableCache::Step* step_;
  const VariableCache::Step* const last_;
};

// Tells whether the answer, which has just held, may be read quickly while nothing changes: when the scope
// objects of the chain that it is filed under are objects that its nodes hold, apart from the current
// target's object, and the frame's locals, if first, have no prototype.
[[gnu::noinline]] void NoteQuickReading(Player& player, const RunFrame* frame, Timeline* clip,
                                        VariableCache::Entry& entry) {
  entry.checked = VariableCache::kNeverChecked;
  if (!entry.chain) return;
  const ScopeNode* node = frame->scope;
  const Timeline& target = clip ? *clip : *player.rootMovie;
  const bool isLong = node->Length() > ScopeWalk::kTimelinePosition;
  // The timeline of the movie of the built-in classes stays in its place, unless that movie changes.
  if (isLong && Running::IsLibraryMovie(target)) return;
  const VariableCache::Step* const first = entry.steps.data();
  const VariableCache::Step* const last = first + entry.stepCount - 1;
  const VariableCache::Step* step = first;
  entry.withLocals = node != entry.chain;
  entry.targetStep = -1;
  entry.ownerStep = 0;
  if (entry.withLocals) {
    if (!step->isLocals || (step != last && !step[1].startsScope)) return;
    node = node->Outer();
    ++step;
  }
  for (; step <= last; node = node->Outer()) {
    if (!node) return;
    ScriptObject* object;
    if (isLong && node->Length() == ScopeWalk::kTimelinePosition) {
      object = target.scriptObject.Get();
      if (!object) return;
      entry.targetStep = static_cast<int8_t>(step - first);
    } else {
      // A clip's node finds its clip again each time; the node of any other object holds it for good.
      if (node->RefersToClip()) return;
      object = node->Object();
      if (!object) continue;
      if (!object->IsOrdinary()) return;
    }
    if (object != step->object || step->isLocals) return;
    entry.ownerStep = static_cast<uint8_t>(step - first);
    do ++step;
    while (step <= last && !step->startsScope);
  }
  entry.targetStamped = entry.targetStep >= 0 && first + entry.targetStep != last;
  entry.target = &target;
  entry.targetObject = entry.targetStep >= 0 ? first[entry.targetStep].object : nullptr;
  entry.targetStamp = entry.targetStep >= 0 ? first[entry.targetStep].stamp : 0;
  entry.holderObject = last->object;
  entry.owner = first[entry.ownerStep].object;
  entry.heir = last->startsScope ? nullptr : last[-1].object;
  entry.holder = entry.heir ? last->object : nullptr;
  // While these stamps are kept, what could make the holder's slot another, or make it need more than a plain
  // read, is a change: a member deleted, an accessor set, flags changed, the elements given slots, a text
  // field bound.
  entry.holderObject->KeepStamp();
  if (entry.targetObject) first[entry.targetStep].object->KeepStamp();
  entry.checked = player.variableCache.Changes();
  entry.context = player.currentContext;
  entry.chain->KeepForLookups();
}

// Files the path of a search that the quick search has just answered, with the stamps of all it passed.
// Names that begin with "_" or spell an index, which clips and arrays may answer without a slot, are left out.
[[gnu::noinline]] void RememberSearch(Player& player, Timeline* clip, ScriptValue atom, Resolve resolve,
                                      const VariableLookup& found) {
  const ScriptString& name = *atom.AsString();
  if (name.Units().starts_with(u'_') || name.SpellsIndex()) return;
  VariableCache& cache = player.variableCache;
  const RunFrame* frame = player.runFrames.Top();
  const ScriptObject* locals = frame ? frame->activation : nullptr;
  const ScopeNode* chain = ChainOfSearch(frame);
  VariableCache::Entry& entry = cache.EntryFor(&name, chain, clip);
  entry.name = nullptr;
  const ScriptObject* holder = found.holder ? found.holder : found.owner;
  int count = 0;
  bool passedClip = false;
  ScopeWalk walk(player, clip);
  while (ScriptObject* scope = walk.Next()) {
    for (ScriptObject* object = scope; object; object = object->CachedPrototype()) {
      if (count == VariableCache::kMaxSteps) return;
      entry.steps[count++] = {.object = object,
                              .stamp = object->KeepStamp(),
                              .startsScope = object == scope,
                              .isLocals = object == scope && object == locals};
      passedClip = passedClip || object->GetTimeline();
      if (const PropertySlot* slot = object->FindSlotUnchecked(atom, true)) {
        if (object != holder || scope != found.owner) return;
        entry.slot = static_cast<uint32_t>(slot - object->Slots().data());
        entry.stepCount = static_cast<uint8_t>(count);
        entry.passedClip = passedClip;
        entry.childNames = cache.ChildNamesToKeep();
        entry.resolves = resolve == Resolve::Yes;
        entry.made = cache.Clock();
        entry.name = &name;
        entry.chain = chain;
        entry.clip = clip;
        NoteQuickReading(player, frame, clip, entry);
        return;
      }
    }
  }
}

// A scope object that a frame's chain holds for good and that holds the name itself, as the variables of an
// enclosing function do for a closure: what the quick search finds in the first scope object, read without the
// walk. The frame has a chain, of more than the timeline and the globals, and no legacy rules.
bool ReadFirstScope(Player& player, const ScopeNode& node, ScriptValue atom, VariableLookup& found) {
  if (node.Length() <= ScopeWalk::kTimelinePosition || node.RefersToClip()) return false;
  ScriptObject* object = node.ObjectInHand();
  if (!object || object->WrappedObject() || !Sandbox::IsInCurrentDomain(player, *object) ||
      !object->Elements().empty() || object->Ext().variableName->IsAtom() || object->GetTimeline()) {
    return false;
  }
  const PropertySlot* slot = object->FindSlotUnchecked(atom, true);
  if (!slot || slot->Has(SlotFlags::Accessor | SlotFlags::NeedsVersion8)) return false;
  found.value = Running::Checked(player, slot->value);
  found.found = true;
  found.owner = object;
  return true;
}

// Most variables are stored values, which the quick search finds or misses alone. The name is an atom
// without a path, and the rules are those of case-sensitive code.
[[gnu::flatten, gnu::noinline]] VariableLookup SearchPlainVariable(Player& player, Timeline* clip, ScriptValue atom,
                                                                   Resolve resolve) {
  VariableLookup found;
  PlainMembers::Answer answer = PlainMembers::Answer::Missing;
  int scopesPassed = 0;
  VisitScopeObjects(player, clip, [&](ScriptObject& scope) {
    answer = PlainMembers::Search(player, scope, atom, resolve, found);
    if (answer == PlainMembers::Answer::Found) found.owner = &scope;
    return answer != PlainMembers::Answer::Missing || (++scopesPassed, false);
  });
  if (answer == PlainMembers::Answer::Unsure) return SearchScopesFully(player, clip, atom, resolve);
  // What the first object holds itself is found as quickly without the cache.
  if (answer == PlainMembers::Answer::Found && (scopesPassed > 0 || found.holder))
    RememberSearch(player, clip, atom, resolve, found);
  return found;
}

[[gnu::noinline]] VariableLookup SearchVariable(Player& player, Timeline* clip, ScriptValue name, Resolve resolve) {
  if (MayHoldPath(name)) return GetVariableByPath(player, clip, name, resolve);
  if (!player.scopeMovie->caseSensitive || !name.IsAtom() || player.LegacyRulesInForce())
    return SearchScopesFully(player, clip, name, resolve);
  return SearchPlainVariable(player, clip, name.Direct(), resolve);
}

// The remembered answer read in full, which notes again whether it may be read quickly.
[[gnu::noinline]] VariableLookup ReadRemembered(Player& player, VariableCache::Entry& entry, Timeline* clip,
                                                ScriptValue atom, Resolve resolve) {
  VariableLookup found;
  if (player.variableCache.IsCurrent(entry) && RememberedSearch(player, entry, atom, resolve).Read(clip, found)) {
    NoteQuickReading(player, player.runFrames.Top(), clip, entry);
    return found;
  }
  return SearchPlainVariable(player, clip, atom, resolve);
}

}  // namespace

// The whole lookup: the cache of variables answers most lookups that the quick search would answer.
[[gnu::flatten, gnu::noinline]] VariableLookup variables::GetFully(Player& player, Timeline* clip, ScriptValue name,
                                                                   Resolve resolve) {
  // Names come as atoms in the word; any other form takes the long way.
  const ScriptValue atom = name;
  const RunFrame* frame = player.runFrames.Top();
  if (atom.Tag() != ValueTag::Atom || atom.AsString()->HasPathUnits() || !player.scopeMovie->caseSensitive ||
      (frame && frame->legacy)) {
    return SearchVariable(player, clip, name, resolve);
  }
  const ScopeNode* chain = ChainOfSearch(frame);
  VariableCache& cache = player.variableCache;
  VariableCache::Entry& entry = cache.EntryFor(atom.AsString(), chain, clip);
  // A search that passed no "__resolve" handler holds for one that would call it.
  if (entry.name != atom.AsString() || entry.chain != chain || entry.clip != clip ||
      !(entry.resolves || resolve == Resolve::No)) {
    // What the first object holds itself is not remembered.
    VariableLookup found;
    if (frame && frame->scope && ReadFirstScope(player, *frame->scope, atom, found)) return found;
    return SearchPlainVariable(player, clip, atom, resolve);
  }
  if (entry.checked != cache.Changes() || entry.context != player.currentContext)
    return ReadRemembered(player, entry, clip, atom, resolve);
  VariableLookup found;
  if (cache.IsYoung(entry) && RememberedSearch(player, entry, atom, resolve).ReadQuickly(*frame, clip, found))
    return found;
  return SearchPlainVariable(player, clip, atom, resolve);
}

namespace {

// ReadFirstScope for a value that needs no call to be read, else nothing.
[[gnu::always_inline]] inline ScriptObject* ReadFirstScopeIfHeld(const Player& player, const ScopeNode& node,
                                                                 ScriptValue atom, ScriptValue& value) {
  if (node.Length() <= ScopeWalk::kTimelinePosition || node.RefersToClip()) return nullptr;
  return variables::ReadFirstScopePlainly(player, node, atom, value);
}

// No entry answers the search from this chain: what variables::GetFully does then, for a frame with a chain that
// does not begin with its locals. A frame whose chain does files its answers under the rest of the chain.
[[gnu::noinline]] VariableLookup SearchWithoutEntryFully(Player& player, const ScopeNode* scope, Timeline* clip,
                                                         ScriptValue atom, Resolve resolve) {
  const ScriptObject* locals = player.runFrames.Top()->activation;
  if (!scope || (locals && !scope->RefersToClip() && scope->ObjectInHand() == locals) ||
      atom.AsString()->HasPathUnits()) {
    return variables::GetFully(player, clip, atom, resolve);
  }
  VariableLookup found;
  if (ReadFirstScope(player, *scope, atom, found)) return found;
  return SearchPlainVariable(player, clip, atom, resolve);
}

}  // namespace

// The same, with the first scope object read in line.
[[gnu::noinline]] VariableLookup variables::SearchWithoutEntry(Player& player, const ScopeNode* scope, Timeline* clip,
                                                               ScriptValue atom, Resolve resolve) {
  ScriptValue value;
  if (ScriptObject* owner = !scope || atom.AsString()->HasPathUnits()
                                ? nullptr
                                : ReadFirstScopeIfHeld(player, *scope, atom, value)) {
    return {{.value = value, .found = true}, owner};
  }
  return SearchWithoutEntryFully(player, scope, clip, atom, resolve);
}

VariableLookup Player::GetVariable(Timeline* clip, ScriptValue name, Resolve resolve) {
  return variables::Get(*this, clip, name, resolve);
}

// The end of a chain that answers are filed under is a change for them, since another chain may be made in
// its place.
void ScopeNode::NoteEndForLookups() const {
  if (Player* player = Gc::Of(this).Owner()) player->variableCache.NoteChange();
}

uint32_t VariableCache::RenewKeptStamp() {
  NoteChange();
  return NewStamp();
}

std::optional<std::string> Player::GetVariableText(Timeline* clip, ScriptValue name) {
  const VariableLookup lookup = GetVariable(clip, name);
  return lookup ? std::optional(ValueToText(lookup.value)) : std::nullopt;
}

std::optional<std::string> Player::GetVariableTextByName(Timeline* clip, std::string_view name) {
  return GetVariableText(clip, InternInScope(name));
}

bool Player::DeleteVariable(Timeline* clip, ScriptValue name) {
  const VariableName variable(*this, name);
  for (ScriptObject* scope : ScopeObjects(*this, clip)) {
    ScriptObject* owner = variable.OwnerFrom(*this, scope);
    if (owner && owner->FindSlot(variable.member)) return owner->DeleteMember(variable.member);
  }
  return false;
}

}  // namespace lirra
