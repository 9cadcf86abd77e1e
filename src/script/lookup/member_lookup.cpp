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
  PropertySlot* slot = object.FindSlotAsItStands(name, true);
  if (slot) {
    guess.name = name.AsString();
    PlainMembers::KeepGuess(object, *slot, &guess.slot);
  }
  return slot;
}

// The same, tried first where the name was found last in a table that is searched through its index; a
// smaller one is scanned at once. Bare elements, which the name cannot bear, take no part in either. The
// object IsOrdinaryHolder().
[[gnu::always_inline]] inline PropertySlot* FindExactly(Player& player, const ScriptObject& object,
                                                        ScriptValue name) {
  if (PlainMembers::SlotsAsTheyStand(object).size() <= SlotTable::kMaxScannedCapacity)
    return object.FindSlotAsItStands(name, true);
  MemberGuesses::Entry& guess = player.memberGuesses.For(name.AsString());
  if (guess.name == name.AsString()) {
    if (PropertySlot* slot = PlainMembers::SlotAtGuess(object, name, guess.slot)) return slot;
  }
  return FindAndRemember(object, name, guess);
}

// A stored member with a getter, or hidden from older content, is left to the whole search.
constexpr SlotFlags kSpecialStored = SlotFlags::Accessor | SlotFlags::NeedsVersion8;
// How far the quick search follows prototypes.
constexpr int kMostQuickLinks = 8;

// Whether the quick search may look for the name among the object's own slots: an ordinary object of the
// running code's own domain, where no bare element could bear the name.
[[gnu::always_inline]] inline bool MaySearchQuickly(const Player& player, const ScriptObject& object,
                                                    ScriptValue name) {
  return name.Tag() == ValueTag::Atom && object.IsOrdinaryHolder() &&
         !PlainMembers::MayNameElement(object, name) && Sandbox::IsInCurrentDomain(player, object);
}

// Running::Checked for a value found from an object of the running code's own domain: an object made in the
// same context as that one is open to the code as it is.
[[gnu::always_inline]] inline ScriptValue CheckedFrom(const Player& player, const ScriptObject& start,
                                                      ScriptValue value) {
  if (value.Tag() < ValueTag::Object) return value;
  if (value.Tag() == ValueTag::Object) {
    const ScriptObject& object = *value.AsObject();
    if (object.Domain() == start.Domain() && !object.GetTimeline()) return value;
  }
  return Running::Checked(player, value);
}

// The quick search of the prototypes of an object that lacks the name: a chain of ordinary objects, none of
// which would answer otherwise for the name, up to one that holds it as a stored value, whose slot it gives,
// with the prototype that holds it and the object that inherits from that one. Null, having changed nothing,
// where the whole search must decide.
[[gnu::always_inline]] inline const PropertySlot* FindInPrototypes(Player& player, ScriptObject& start,
                                                                   ScriptValue name, ScriptObject*& holder,
                                                                   ScriptObject*& heir) {
  if (player.LegacyRulesInForce()) return nullptr;
  heir = &start;
  for (int links = 0; links < kMostQuickLinks; ++links) {
    // The text of a field answers before the prototype.
    if (heir->Ext().variableName->IsAtom()) return nullptr;
    holder = heir->CachedPrototype();
    if (!holder || !holder->IsOrdinaryHolder() || PlainMembers::MayNameElement(*holder, name)) return nullptr;
    if (const PropertySlot* slot = FindExactly(player, *holder, name))
      return slot->Has(kSpecialStored) ? nullptr : slot;
    heir = holder;
  }
  return nullptr;
}

[[gnu::noinline]] MemberLookup SearchWhole(Player& player, ScriptObject& object, ScriptValue name,
                                           Resolve resolve) {
  return name.IsAtom() ? MemberSearch<true>(player, name.Direct()).From(object, resolve) : MemberLookup();
}

// The rest of Player::GetMemberCaseSensitive where the object itself is known to lack the name.
[[gnu::noinline]] MemberLookup SearchFromPrototypes(Player& player, ScriptObject& start, ScriptValue name,
                                                    Resolve resolve) {
  ScriptObject* holder;
  ScriptObject* heir;
  if (const PropertySlot* slot = FindInPrototypes(player, start, name, holder, heir))
    return {CheckedFrom(player, start, slot->value), true, holder, heir};
  return SearchWhole(player, start, name, resolve);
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
  if (!MaySearchQuickly(player, start, nameAtom)) return false;
  const PropertySlot* slot = FindExactly(player, start, nameAtom);
  ScriptObject* holder = nullptr;
  ScriptObject* heir = nullptr;
  if (!slot) slot = FindInPrototypes(player, start, nameAtom, holder, heir);
  if (!slot || slot->Has(kSpecialStored)) return false;
  found = {CheckedFrom(player, start, slot->value), true, holder, heir};
  return true;
}

MemberLookup PlainMembers::SearchExactly(Player& player, ScriptObject& start, ScriptValue name,
                                         Resolve resolve) {
  return SearchWhole(player, start, name, resolve);
}

namespace {

[[gnu::noinline]] MemberLookup SearchFromStart(Player& player, ScriptObject& start, ScriptValue name,
                                               Resolve resolve) {
  MemberLookup found;
  if (!PlainMembers::FindStored(player, start, name, found))
    found = SearchWhole(player, start, name, resolve);
  return found;
}

// PlainMembers::FindStored, then the whole search. A value stored in the object itself is read in line;
// everything else is left to the search out of line. `kOpen` where the object is known to be of the running
// code's own domain.
template <bool kOpen>
[[gnu::always_inline]] inline MemberLookup GetExactly(Player& player, ScriptObject& object, ScriptValue name,
                                                      Resolve resolve) {
  const bool quick = kOpen ? name.Tag() == ValueTag::Atom && object.IsOrdinaryHolder() &&
                                 !PlainMembers::MayNameElement(object, name)
                           : MaySearchQuickly(player, object, name);
  if (!quick) return SearchWhole(player, object, name, resolve);
  const PropertySlot* slot = FindExactly(player, object, name);
  if (!slot) return SearchFromPrototypes(player, object, name, resolve);
  if (!slot->Has(kSpecialStored)) {
    const ScriptValue value = slot->value;
    if (value.Tag() < ValueTag::Object) return {value, true};
    if (value.Tag() == ValueTag::Object && value.AsObject()->Domain() == object.Domain() &&
        !value.AsObject()->GetTimeline()) {
      return {value, true};
    }
  }
  return SearchFromStart(player, object, name, resolve);
}

}  // namespace

MemberLookup Player::GetMemberCaseSensitive(ScriptObject& object, ScriptValue name, Resolve resolve) {
  return GetExactly<false>(*this, object, name, resolve);
}

MemberLookup PlainMembers::GetOpenMember(Player& player, ScriptObject& object, ScriptValue name,
                                         Resolve resolve) {
  return GetExactly<true>(player, object, name, resolve);
}

MemberLookup Player::GetMemberByName(ScriptObject& object, std::string_view name) {
  return GetMember(object, InternInScope(name));
}

double Player::GetClipPropertyNumber(Timeline* clip, ClipProperty property) {
  const std::optional<ScriptValue> value = GetClipProperty(clip, property);
  return value ? value->ToNumber(*this) : 0;
}

}  // namespace lirra
