// Reading a member: own slots and their getters, the names that every clip has, prototypes, "__resolve".
#include "script/lookup/member_lookup.h"

#include "debugger/debugger_client.h"
#include "render/display_object.h"
#include "script/lookup/plain_members.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/running_rules.h"
#include "text/text_field.h"

namespace lirra {
namespace {

MemberLookup FoundValue(ScriptValue value) { return {.value = value, .found = true}; }

// `kExact` selects the rules of content from version 7 on. Besides comparing names exactly, they check access
// once for the whole chain, follow the cached prototypes, and know only the newest version gate.
template <bool kExact>
class MemberSearch {
 public:
  MemberSearch(Player& player, ScriptValue name) : player_(player), name_(name) {}

  MemberLookup From(ScriptObject& start, Resolve resolve) {
    self_ = &start;
    ScriptObject* object = start.WrappedObject() ? UnwrapSuper() : &start;
    ScriptObject* heir = nullptr;
    ScriptObject* resolver = nullptr;
    for (int links = 0; object;) {
      if (!kExact || !heir) allowed_ = MayRead(*object);
      if (const CountedValue* element = allowed_ ? object->FindElement(name_) : nullptr) {
        return {Running::Checked(player_, *element), true, heir ? object : nullptr, heir};
      }
      if (PropertySlot* slot = allowed_ ? FindVisible(*object) : nullptr) {
        return {Read(*object, *slot), true, heir ? object : nullptr, heir};
      }
      if (object->GetTimeline() || object->Ext().variableName->IsAtom()) {
        if (const std::optional<MemberLookup> builtIn = FindBuiltIn(*object)) return *builtIn;
      }
      if (!allowed_ || player_.LegacyRulesInForce()) return {};
      if (resolve == Resolve::Yes && !resolver && OffersResolver(*object)) resolver = object;

      heir = std::exchange(object, NextPrototype(*object));
      if (!kExact && object && Running::FrameVersion(player_) >= 6 && NameIs(player_.names.proto)) {
        return FoundValue(ScriptValue::FromObject(object));
      }
      if (object && !Running::CountLink(player_, links)) break;
    }
    return resolver ? CallResolver(*resolver) : MemberLookup();
  }

 private:
  bool CaseSensitive() const { return kExact || Running::IsCaseSensitive(player_); }
  bool NameIs(ScriptValue atom) const { return ScriptValue::NamesEqual(name_, atom, CaseSensitive()); }

  static ScriptObject* PrototypeOf(const ScriptObject& object) {
    return kExact ? object.CachedPrototype() : object.GetPrototype();
  }

  // Each wrapper around "this" skips one more prototype.
  [[gnu::noinline]] ScriptObject* UnwrapSuper() {
    int skipped = 1;
    for (; ScriptObject* inner = self_->WrappedObject(); ++skipped) self_ = inner;
    ScriptObject* object = self_;
    for (; object && skipped > 0; --skipped) object = PrototypeOf(*object);
    return object;
  }

  bool MayRead(const ScriptObject& object) const { return Sandbox::CanAccessObject(player_, object); }

  PropertySlot* FindVisible(const ScriptObject& object) const {
    PropertySlot* slot = object.FindSlotUnchecked(name_, CaseSensitive());
    constexpr SlotFlags kGates =
        kExact ? SlotFlags::NeedsVersion8 : SlotFlags::VersionGates | SlotFlags::LegacyOnly;
    if (!slot || !slot->Has(kGates)) return slot;
    const int version = Running::FrameVersion(player_);
    const SlotFlags closed = GatesAbove(version) | (version >= 6 ? SlotFlags::LegacyOnly : SlotFlags::None);
    return slot->Has(closed & kGates) ? nullptr : slot;
  }

  ScriptValue Read(ScriptObject& object, const PropertySlot& slot) {
    const bool mayHaveGetter = kExact ? slot.Has(SlotFlags::Accessor) : object.Ext().accessors != nullptr;
    if (mayHaveGetter || (!player_.bindings.IsEmpty() && object.GetTimeline())) [[unlikely]] {
      return ReadSpecial(object, slot.value, mayHaveGetter);
    }
    return Running::Checked(player_, slot.value);
  }

  [[gnu::noinline]] ScriptValue ReadSpecial(ScriptObject& object, ScriptValue stored, bool mayHaveGetter) {
    // With its path attached, the value leads to the text field that shows it.
    if (!player_.bindings.IsEmpty() && object.GetTimeline()) {
      if (const PropertySlot* slot = object.AttachVariablePath(name_)) stored = slot->value;
    }
    AccessorEntry* entry = mayHaveGetter ? object.FindAccessor(name_, CaseSensitive()) : nullptr;
    ScriptObject* getter = entry ? entry->getter->ObjectOrNull() : nullptr;
    if (!getter || entry->IsBusy() || player_.debugger->InWatchCheck())
      return Running::Checked(player_, stored);
    const AccessorEntry::CallGuard guard(*entry,
                                         kExact ? Running::kNewestVersion : Running::FrameVersion(player_));
    return player_.InvokeFunction(*getter, self_);
  }

  // The next three give nothing when the search goes on.
  [[gnu::noinline]] std::optional<MemberLookup> FindBuiltIn(ScriptObject& object) {
    Timeline* clip = object.GetTimeline();
    if (clip && !player_.LegacyRulesInForce()) {
      if (const std::optional<MemberLookup> member = FindClipMember(*clip)) return member;
    }
    const ScriptValue variable = object.Ext().variableName;
    const bool isScroll = NameIs(player_.names.scroll);
    if (!variable.IsAtom() || !(isScroll || NameIs(player_.names.maxScroll))) return std::nullopt;
    if (!allowed_) return MemberLookup();
    player_.RemoveNamedEntry(variable);
    TextField* field = player_.bindings.FirstField(variable.ToCString());
    if (!field) return std::nullopt;
    return FoundValue(MakeValue(player_, (isScroll ? field->ScrollLine() : field->MaxScrollLine()) + 1));
  }

  std::optional<MemberLookup> FindClipMember(Timeline& clip) {
    const bool reserved = name_.Chars().starts_with('_');
    if (reserved) {
      if (const std::optional<MemberLookup> target = FindTargetName(clip)) return target;
    }
    if (DisplayObject* child = allowed_ && clip.displayObject
                                   ? clip.displayObject->FindChild(name_, CaseSensitive())
                                   : nullptr) {
      Timeline* timeline = child->timeline;
      if (kExact && timeline && timeline->scriptObject && child->ContentVersion() >= 8)
        NextPrototype(*timeline->scriptObject);
      return FoundValue(MakeValue(player_, timeline));
    }
    const std::optional<ClipProperty> property = reserved ? player_.ClipPropertyIndex(name_) : std::nullopt;
    if (!property) return std::nullopt;
    const std::optional<ScriptValue> value = player_.GetClipProperty(&clip, *property);
    return value ? FoundValue(*value) : MemberLookup();
  }

  std::optional<MemberLookup> FindTargetName(Timeline& clip) {
    if (NameIs(player_.names.global) && (kExact || Running::FrameVersion(player_) >= 6)) {
      return FoundValue(ScriptValue::FromObject(player_.GetGlobalObject()));
    }
    if (NameIs(player_.names.parent)) {
      return allowed_ ? FoundValue(MakeValue(player_, player_.ParentOf(clip))) : MemberLookup();
    }
    if (NameIs(player_.names.root)) return FoundValue(MakeValue(player_, player_.RootOf(clip)));
    const std::optional<int> number = TargetPath::LevelNumber(name_.Chars(), CaseSensitive());
    if (!number) return std::nullopt;
    Timeline* level = player_.FindLevelChecked(*number);
    return level ? FoundValue(MakeValue(player_, level)) : MemberLookup();
  }

  // A clip gets its class when it first needs it.
  ScriptObject* NextPrototype(ScriptObject& object) const {
    ScriptObject* prototype = PrototypeOf(object);
    if (prototype || !object.GetTimeline()) return prototype;
    player_.AttachClassPrototype(object, player_.names.movieClipClass);
    return object.GetPrototype();
  }

  bool OffersResolver(const ScriptObject& object) const {
    return (!kExact || object.HasResolveHandler()) &&
           object.FindSlotUnchecked(player_.names.resolve, CaseSensitive());
  }

  [[gnu::noinline]] MemberLookup CallResolver(const ScriptObject& holder) {
    const PropertySlot* slot = holder.FindSlotUnchecked(player_.names.resolve, CaseSensitive());
    ScriptObject* handler = slot ? slot->Value().ObjectOrNull() : nullptr;
    return handler ? FoundValue(player_.InvokeFunction(*handler, self_, {name_})) : MemberLookup();
  }

  Player& player_;
  const ScriptValue name_;
  ScriptObject* self_ = nullptr;  // What getters and "__resolve" get as "this".
  bool allowed_ = true;
};

// The slot of an exact name in an object that keeps no bare elements, and where it was found, for the next
// search.
[[gnu::noinline]] PropertySlot* FindAndRemember(const ScriptObject& object, ScriptValue name,
                                                MemberGuesses::Entry& guess) {
  PropertySlot* slot = object.FindSlotUnchecked(name, true);
  if (slot) guess = {&object, name.AsString(), 0};
  if (slot) PlainMembers::KeepGuess(object, *slot, &guess.slot);
  return slot;
}

// The same, tried first where it was found last in a table that is searched through its index; a smaller one
// is scanned at once.
[[gnu::always_inline]] inline PropertySlot* FindExactly(Player& player, const ScriptObject& object,
                                                        ScriptValue name) {
  if (object.MemberCount() <= SlotTable::kMaxScannedCapacity) return object.FindSlotUnchecked(name, true);
  MemberGuesses::Entry& guess = player.memberGuesses.For(&object, name.AsString());
  if (guess.object == &object && guess.name == name.AsString()) {
    if (PropertySlot* slot = PlainMembers::SlotAtGuess(object, name, guess.slot)) return slot;
  }
  return FindAndRemember(object, name, guess);
}

// PlainMembers::FindStored, inline in the search that asks it first.
[[gnu::always_inline]] inline bool FindStoredQuickly(Player& player, ScriptObject& start, ScriptValue name,
                                                     MemberLookup& found) {
  constexpr SlotFlags kSpecial = SlotFlags::Accessor | SlotFlags::NeedsVersion8;
  if (name.Tag() != ValueTag::Atom || !start.IsOrdinary() || PlainMembers::MayNameElement(start, name) ||
      !Sandbox::IsInCurrentDomain(player, start)) {
    return false;
  }
  ScriptObject* holder = &start;
  const PropertySlot* slot = FindExactly(player, start, name);
  if (!slot) {
    // Unless old rules or the text of a field answer first, the search goes on to the prototype.
    holder = start.CachedPrototype();
    if (!holder || !holder->IsOrdinary() || PlainMembers::MayNameElement(*holder, name) ||
        start.Ext().variableName->IsAtom() || player.LegacyRulesInForce()) {
      return false;
    }
    slot = FindExactly(player, *holder, name);
  }
  if (!slot || slot->Has(kSpecial)) return false;
  const bool inherited = holder != &start;
  found = {Running::Checked(player, slot->value), true, inherited ? holder : nullptr,
           inherited ? &start : nullptr};
  return true;
}

[[gnu::noinline]] void SearchExactlyInto(Player& player, ScriptObject& object, ScriptValue name,
                                         Resolve resolve, MemberLookup& found) {
  if (name.IsAtom()) found = MemberSearch<true>(player, name.Direct()).From(object, resolve);
}

}  // namespace

PlainMembers::Answer PlainMembers::Search(const Player& player, const ScriptObject& start,
                                          ScriptValue nameAtom, Resolve resolve, MemberLookup& found) {
  if (start.WrappedObject() || !Sandbox::IsInCurrentDomain(player, start) || player.LegacyRulesInForce())
    return Answer::Unsure;
  const bool reserved = nameAtom.AsString()->Units().starts_with('_');
  const ScriptObject* heir = nullptr;
  int links = 0;
  for (const ScriptObject* object = &start; object;) {
    if (!object->Elements().empty() || object->Ext().variableName->IsAtom()) return Answer::Unsure;
    const Timeline* clip = object->GetTimeline();
    if (const PropertySlot* slot = object->FindSlotUnchecked(nameAtom, true)) {
      if (slot->Has(SlotFlags::Accessor | SlotFlags::NeedsVersion8) || (clip && !player.bindings.IsEmpty()))
        return Answer::Unsure;
      found = {Running::Checked(player, slot->value), true,
               heir ? const_cast<ScriptObject*>(object) : nullptr, const_cast<ScriptObject*>(heir)};
      return Answer::Found;
    }
    if (clip && (reserved || (clip->displayObject && clip->displayObject->FindChild(nameAtom, true))))
      return Answer::Unsure;
    if (resolve == Resolve::Yes && object->HasResolveHandler()) return Answer::Unsure;
    heir = std::exchange(object, object->CachedPrototype());
    if ((!object && clip) || ++links > kPrototypeWalkLimit) return Answer::Unsure;
  }
  return Answer::Missing;
}

MemberLookup Player::GetMember(ScriptObject& object, ScriptValue name, Resolve resolve) {
  return name.IsAtom() ? MemberSearch<false>(*this, name.Direct()).From(object, resolve) : MemberLookup();
}

bool PlainMembers::FindStored(Player& player, ScriptObject& start, ScriptValue nameAtom,
                              MemberLookup& found) {
  return FindStoredQuickly(player, start, nameAtom, found);
}

MemberLookup PlainMembers::SearchExactly(Player& player, ScriptObject& start, ScriptValue name,
                                         Resolve resolve) {
  MemberLookup found;
  SearchExactlyInto(player, start, name, resolve, found);
  return found;
}

MemberLookup Player::GetMemberCaseSensitive(ScriptObject& object, ScriptValue name, Resolve resolve) {
  MemberLookup found;
  if (!FindStoredQuickly(*this, object, name, found)) SearchExactlyInto(*this, object, name, resolve, found);
  return found;
}

MemberLookup Player::GetMemberByName(ScriptObject& object, std::string_view name) {
  return GetMember(object, InternInScope(name));
}

double Player::GetClipPropertyNumber(Timeline* clip, ClipProperty property) {
  const std::optional<ScriptValue> value = GetClipProperty(clip, property);
  return value ? value->ToNumber(*this) : 0;
}

}  // namespace lirra
