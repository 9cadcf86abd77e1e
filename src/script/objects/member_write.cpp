// The one path by which members are written and deleted, and all that has to follow a write: an array's
// length, the cached prototype, the event mask, bound text fields, shared data and the debugger's view.
#include "debugger/debugger_client.h"
#include "foundation/values/number_text.h"
#include "script/objects/accessor_entry.h"
#include "script/objects/function_object.h"
#include "script/objects/object_stamp.h"
#include "script/objects/running_rules.h"
#include "script/objects/script_object.h"
#include "stream/shared_objects/shared_object.h"

namespace lirra {
namespace {

// As an event bit; 0 unless the name is that of a handler method.
uint32_t HandlerEventBit(const Player& player, ScriptValue name) {
  if (!name.AsString()->LowerTwin()->Units().starts_with(u"on")) return 0;
  const ClipEvent event = player.FindClipEvent(name, Running::IsCaseSensitive(player));
  return IsHandlerEvent(event) ? EventBits(event) : 0;
}

}  // namespace

// One assignment. No slot is kept across anything that may run a script.
class MemberWrite {
 public:
  // Whether an object that passes the test may be among the prototypes. The cached links are quick to follow,
  // and lead through all that the running code can see.
  template <typename Test>
  static bool AnyCachedPrototype(const ScriptObject& object, Test test) {
    int links = 0;
    for (const ScriptObject* prototype = object.prototype_; prototype; prototype = prototype->prototype_) {
      if (test(*prototype) || ++links > kPrototypeWalkLimit) return true;
    }
    return false;
  }

  [[gnu::always_inline]] static bool MayInheritAccessorFrom(const ScriptObject& object) {
    return AnyCachedPrototype(object, [](const ScriptObject& prototype) { return prototype.hasAccessors_; });
  }

  // A new prototype may bring handlers of clip events with it.
  [[gnu::always_inline]] static void NotePrototype(ScriptObject& object, ScriptValue prototype) {
    object.prototype_ = prototype.ObjectOrNull();
    object.Restamp();
    bool& stale = object.player_.frame.eventMasksDirty;
    stale =
        stale || AnyCachedPrototype(object, [](const ScriptObject& link) { return link.eventMask_ != 0; });
  }

  // After the first links of an object, in one walk along its new prototypes: marks the event masks stale
  // when they bring handlers of clip events, as NotePrototype would, and tells whether a setter among them
  // may take a name that the object is given next, as MayInheritAccessorFrom would. As each walk alone
  // would, a chain too long for a walk counts for both.
  [[gnu::always_inline]] static bool NoteNewPrototypes(ScriptObject& object) {
    bool handlers = false;
    bool accessors = false;
    int links = 0;
    for (const ScriptObject* linked = object.prototype_; linked; linked = linked->prototype_) {
      handlers = handlers || linked->eventMask_ != 0;
      accessors = accessors || linked->hasAccessors_;
      if (handlers && accessors) break;
      if (++links > kPrototypeWalkLimit) {
        handlers = accessors = true;
        break;
      }
    }
    bool& stale = object.player_.frame.eventMasksDirty;
    stale = stale || handlers;
    return accessors;
  }

  // Whether a member that the object lacks may be added without the whole write: nothing could tell the two
  // apart. No setter of a prototype takes it, no watch, debugger or shared object hears of it, the object is
  // no clip or array, and the running code has the right to write it.
  static bool MayAppendUnseen(const ScriptObject& object) {
    return MayAppendToOwnTable(object) && !MayInheritAccessorFrom(object);
  }
  // The same, as far as the object itself goes: all of it for an object without prototypes.
  [[gnu::always_inline]] static bool MayAppendToOwnTable(const ScriptObject& object) {
    return object.IsOrdinaryHolder() && !object.Is(NativeKind::Array) && !object.IsPersistent() &&
           !object.Ext().accessors && !object.player_.debugger->IsConnected() &&
           Sandbox::IsInCurrentDomain(object.player_, object);
  }

  MemberWrite(ScriptObject& object, ScriptValue name, SlotFlags request)
      : object_(object),
        player_(object.player_),
        name_(name),
        request_(request),
        caseSensitive_(Running::IsCaseSensitive(player_)) {}

  PropertySlot* Perform(ScriptValue value) {
    // From here on the object's table holds all its members.
    object_.Table();
    if (IsPlain()) [[likely]] {
      // Nothing has to follow from storing the value, unless the member is special or a setter waits for it.
      constexpr SlotFlags kSpecial =
          SlotFlags::ReadOnly | SlotFlags::Accessor | SlotFlags::VersionGates | SlotFlags::LegacyOnly;
      PropertySlot* slot = FindIn(object_);
      if (slot ? !slot->Has(kSpecial) && !slot->value->IsIndirect()
               : !object_.Ext().accessors && !MayInheritAccessor()) {
        if (!slot) {
          if (!(slot = object_.table_.Append(name_.AsString()))) return nullptr;
          object_.Restamp();
        }
        slot->value = Running::Checked(player_, value);
        return slot;
      }
    }
    if (object_.Is(NativeKind::Array)) KeepLength(value);
    PropertySlot* slot = FindIn(object_);
    const bool isNew = !slot;
    if (isNew) {
      ScriptObject* holder = MayInheritAccessor() ? FindInheritedAccessor() : nullptr;
      if (holder) return WriteAccessor(*holder, value, false);
      slot = AddSlot();
      if (!slot) return nullptr;
    } else if (slot->Has(SlotFlags::ReadOnly) && !HasAny(request_, SlotFlags::Force)) {
      return nullptr;
    }
    if (slot->Has(SlotFlags::Accessor)) [[unlikely]]
      return WriteAccessor(object_, value, isNew);
    return Store(*slot, value, isNew);
  }

 private:
  // A write to an ordinary object that is neither an array nor shared data, unseen by a debugger, that asks
  // for no flags, under a name that is neither the engine's nor perhaps a handler's.
  bool IsPlain() const {
    if (request_ != SlotFlags::None || !object_.IsOrdinary() || object_.Is(NativeKind::Array) ||
        object_.IsPersistent() || player_.debugger->IsConnected()) {
      return false;
    }
    const char16_t initial = name_.AsString()->Units().front();
    return initial != '_' && initial != 'o' && initial != 'O';
  }

  bool NameIs(ScriptValue atom) const {
    return NameMatches(atom.AsString(), name_.AsString(), caseSensitive_);
  }
  PropertySlot* FindIn(const ScriptObject& object) const {
    return object.FindSlotAsItStands(name_, caseSensitive_);
  }

  void KeepLength(ScriptValue value) {
    std::optional<int32_t> index = name_.AsString()->CachedInt();
    if (!index) {
      if (NameIs(player_.names.length)) return object_.SetArrayLength(value.ToInt32(player_), false);
      // Old content takes any name that begins with a number for an index.
      if (player_.CurrentContentVersion() < 7) index = Number::ParseIntWide(name_.Chars(), 10, false);
    }
    if (index && *index >= object_.GetLength()) object_.SetArrayLength(int64_t{*index} + 1);
  }

  bool MayInheritAccessor() const {
    return !HasAny(request_, SlotFlags::NoSetterLookup) && MayInheritAccessorFrom(object_);
  }

  [[gnu::noinline]] ScriptObject* FindInheritedAccessor() const {
    int links = 0;
    for (ScriptObject* prototype = object_.GetPrototype(); prototype && Running::CountLink(player_, links);
         prototype = prototype->GetPrototype()) {
      const AccessorEntry* entry = prototype->FindAccessor(name_, caseSensitive_);
      const PropertySlot* slot = entry && entry->HasAccessor() ? prototype->FindSlot(name_) : nullptr;
      if (slot && (!slot->Has(SlotFlags::NeedsVersion8) || player_.CurrentContentVersion() >= 8))
        return prototype;
    }
    return nullptr;
  }

  PropertySlot* AddSlot() {
    PropertySlot* slot = object_.table_.Append(name_.AsString());
    if (!slot) return nullptr;
    object_.Restamp();
    slot->flags = Without(request_, SlotFlags::Force);
    if (player_.debugger->IsConnected()) slot->watch = player_.debugger->LookupMemberFlags(object_, name_);
    // A watch may be older than its member.
    if (object_.FindAccessor(name_, caseSensitive_)) slot->AddFlags(SlotFlags::Accessor);
    return slot;
  }

  // `holder` has the member: it is the object itself, or the prototype whose setter takes the write.
  [[gnu::noinline]] PropertySlot* WriteAccessor(ScriptObject& holder, ScriptValue value, bool isNew) {
    PropertySlot* slot = FindIn(holder);
    AccessorEntry* entry = holder.FindAccessor(name_, caseSensitive_);
    const bool inherited = &holder != &object_;
    if (!inherited && slot->Has(SlotFlags::NeedsVersion8) && Running::FrameVersion(player_) < 8) {
      // Older content may use the names of newer properties for members of its own.
      if (entry) entry->DropAccessor();
      slot->ClearFlags(SlotFlags::Accessor);
    } else if (slot->Has(SlotFlags::Accessor)) {
      if (!RunCallbacks(entry, isNew ? InheritedValue() : slot->Value(), value)) return nullptr;
      slot = FindIn(holder);
      if (!slot) return nullptr;
    }
    if (!inherited) return Store(*slot, value, isNew);
    LiftGates(*slot);
    if (object_.IsPersistent() && !player_.quiet) slot->AddFlags(SlotFlags::Changed);
    return Announce(*slot, value, holder);
  }

  // The watcher may replace the value. False when a callback has removed the clip that is being written.
  bool RunCallbacks(AccessorEntry* entry, ScriptValue oldValue, ScriptValue& value) {
    const bool isClip = object_.GetTimeline();
    if (AccessorEntry* watch = object_.FindAccessor(name_, caseSensitive_)) {
      value = object_.CallWatcher(*watch, name_, oldValue, value);
      if (isClip && !object_.GetTimeline()) return false;
    }
    if (ScriptObject* setter = entry && !entry->IsBusy() ? entry->setter->ObjectOrNull() : nullptr) {
      const AccessorEntry::CallGuard guard(*entry, player_.CurrentContentVersion());
      player_.InvokeFunction(*setter, &object_, {value});
    }
    return !isClip || object_.GetTimeline();
  }

  ScriptValue InheritedValue() const {
    int links = 0;
    for (const ScriptObject* prototype = object_.GetPrototype();
         prototype && Running::CountLink(player_, links); prototype = prototype->GetPrototype()) {
      if (const std::optional<ScriptValue> value = prototype->GetOwn(name_)) return *value;
    }
    return {};
  }

  // A member that old content writes becomes visible to it.
  [[gnu::noinline]] void LiftGates(PropertySlot& slot) const {
    const int version = player_.CurrentContentVersion();
    const SlotFlags gates = version < 6   ? SlotFlags::VersionGates
                            : version < 8 ? SlotFlags::NeedsVersion8
                                          : SlotFlags::None;
    slot.ClearFlags(Without(gates, request_));
  }

  PropertySlot* Store(PropertySlot& slot, ScriptValue value, bool isNew) {
    if (slot.Has(Without(SlotFlags::VersionGates, request_))) LiftGates(slot);
    value = Running::Checked(player_, value);
    // A clip's variable goes by its own path, never by that of the variable it was copied from.
    if (slot.value->IsIndirect() || (value.IsIndirect() && object_.GetTimeline())) [[unlikely]] {
      value = value.WithAttachedAtom(player_.gc, slot.value->AttachedAtom());
    }
    if (object_.IsPersistent()) [[unlikely]]
      return StoreSharedData(slot, value, isNew);
    slot.value = value;
    slot.ClearFlags(Without(SlotFlags::LegacyOnly, request_));
    return Announce(slot, value, object_);
  }

  // Whatever action, native or callback writes shared data, its shared object has to hear of it.
  [[gnu::noinline]] PropertySlot* StoreSharedData(PropertySlot& slot, ScriptValue value, bool isNew) {
    const bool changes = SharedObject::ChangesData(object_, name_, isNew ? nullptr : &slot, value);
    slot.value = value;
    slot.ClearFlags(Without(SlotFlags::LegacyOnly, request_));
    if (!player_.quiet) slot.AddFlags(SlotFlags::Changed);
    PropertySlot* stored = Announce(slot, value, object_);
    if (!stored || !changes) return stored;
    SharedObject::OnDataMemberSet(object_, name_);
    return FindIn(object_);
  }

  PropertySlot* Announce(PropertySlot& slot, ScriptValue value, const ScriptObject& holder) {
    const char16_t initial = name_.Chars().front();
    if (initial == '_') {
      NoteEngineName(value);
    } else if (initial == 'o' || initial == 'O') {
      NoteHandler();
    }
    const bool showsInFields = !player_.bindings.IsEmpty() && &holder == &object_ && object_.GetTimeline();
    if (!showsInFields && !player_.debugger->IsConnected()) [[likely]]
      return &slot;
    if (player_.debugger->IsConnected() && !player_.quiet) TellDebugger(slot, value);
    if (showsInFields) TellTextFields();
    return FindIn(holder);
  }

  void NoteEngineName(ScriptValue value) {
    if (NameIs(player_.names.proto)) {
      NotePrototype(object_, value);
    } else if (value.IsObject() && NameIs(player_.names.resolve)) {
      object_.hasResolveHandler_ = true;
      object_.Restamp();
    }
  }

  [[gnu::noinline]] void NoteHandler() {
    if (const uint32_t bit = HandlerEventBit(player_, name_)) {
      object_.eventMask_ |= bit;
      player_.frame.eventMasksDirty = true;
    }
  }

  [[gnu::noinline]] void TellDebugger(PropertySlot& slot, ScriptValue value) {
    const SlotFlags flags = slot.flags;
    player_.debugger->CheckWatch(value, object_, name_, &slot, WatchAccess::Write);
    player_.debugger->SendPropertyValue(object_, name_, value, flags);
  }

  [[gnu::noinline]] void TellTextFields() {
    if (const PropertySlot* slot = object_.AttachVariablePath(name_)) {
      player_.bindings.NoteChange(slot->value->AttachedAtom().ToCString(), slot->value);
    }
  }

  ScriptObject& object_;
  Player& player_;
  const ScriptValue name_;
  const SlotFlags request_;
  const bool caseSensitive_;
};

bool ScriptObject::TakesUnseenMembers() const { return MemberWrite::MayAppendUnseen(*this); }

// The member, which must be new, as a plain write makes it.
[[gnu::always_inline]] inline PropertySlot* ScriptObject::AppendAbsent(ScriptValue name, ScriptValue value,
                                                                       SlotFlags flags) {
  // Only an object that TakesUnseenMembers() comes here, and so no function whose prototype object is due.
  if (!table_.Elements().empty() && ElementNumber(name)) GiveElementsSlots();
  PropertySlot* slot = table_.AppendMissing(name.AsString(), Running::IsCaseSensitive(player_));
  if (!slot) return nullptr;
  Restamp();
  slot->flags = Without(flags, SlotFlags::Force);
  // Only an object may need the check.
  slot->value = value.Tag() < ValueTag::Object ? value : Running::Checked(player_, value);
  return slot;
}

PropertySlot* ScriptObject::AppendUnseen(ScriptValue name, ScriptValue value, SlotFlags flags) {
  if (!name.IsNonEmptyAtom()) return nullptr;
  name = name.Direct();
  // The names of the engine and of event handlers have more to follow from them.
  const char16_t initial = name.AsString()->Units().front();
  if (initial == u'_' || initial == u'o' || initial == u'O') return nullptr;
  return AppendAbsent(name, value, flags);
}

// TakesUnseenMembers() and AppendUnseen as one call, the cheaper test of the name first.
PropertySlot* ScriptObject::AppendIfUnseen(ScriptValue name, ScriptValue value) {
  if (!name.IsNonEmptyAtom()) return nullptr;
  name = name.Direct();
  const char16_t initial = name.AsString()->Units().front();
  if (initial == u'_' || initial == u'o' || initial == u'O' || !MemberWrite::MayAppendUnseen(*this))
    return nullptr;
  return AppendAbsent(name, value, SlotFlags::None);
}

PropertySlot* ScriptObject::AppendUnseenHidden(ScriptValue name, ScriptValue value, SlotFlags flags) {
  if (!name.IsNonEmptyAtom()) return nullptr;
  name = name.Direct();
  const char16_t initial = name.AsString()->Units().front();
  if (initial == u'o' || initial == u'O') return nullptr;
  // Of the engine's names only these two do more than store a value.
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  if (ScriptValue::NamesEqual(name, player_.names.proto, caseSensitive) ||
      ScriptValue::NamesEqual(name, player_.names.resolve, caseSensitive)) {
    return nullptr;
  }
  return AppendAbsent(name, value, flags);
}

PropertySlot* ScriptObject::SetLocal(ScriptValue name, ScriptValue value, SlotFlags flags) {
  // No prototype's setter can take the write, and nothing has seen the object. Its one accessor has its
  // slot, which AppendAbsent finds: a name that is new to it and means nothing to the engine takes a slot
  // and no more.
  if (name.IsNonEmptyAtom() && !prototype_ && !player_.debugger->IsConnected() &&
      Sandbox::IsInCurrentDomain(player_, *this)) {
    const ScriptValue direct = name.Direct();
    const char16_t initial = direct.AsString()->Units().front();
    if (initial != u'_' && initial != u'o' && initial != u'O') {
      if (PropertySlot* slot = AppendAbsent(direct, value, flags)) return slot;
    }
  }
  return SetMember(name, value, flags);
}

void ScriptObject::SetPrototype(ScriptValue prototype, SlotFlags extraFlags) {
  const SlotFlags flags = extraFlags | SlotFlags::Internal;
  // The first link of a new object, with nothing to see it made.
  if (!prototype_ && TakesUnseenMembers() &&
      !FindSlotUnchecked(player_.names.proto, Running::IsCaseSensitive(player_))) {
    if (PropertySlot* slot = Table().Append(player_.names.proto.AsString())) {
      slot->flags = Without(flags, SlotFlags::Force);
      slot->value = Running::Checked(player_, prototype);
      return MemberWrite::NotePrototype(*this, slot->value);
    }
  }
  SetMember(player_.names.proto, prototype, flags);
  if (player_.debugger->IsConnected()) player_.debugger->ReportWatchedProperties(*this);
}

// An empty table has room for both.
[[gnu::always_inline]] inline void ScriptObject::WriteLinks(ScriptValue constructor, ScriptValue prototype,
                                                            SlotFlags prototypeFlags) {
  WriteCheckedLinks(Running::Checked(player_, constructor), Running::Checked(player_, prototype),
                    prototypeFlags);
}

[[gnu::always_inline]] inline void ScriptObject::WriteCheckedLinks(ScriptValue constructor,
                                                                   ScriptValue prototype,
                                                                   SlotFlags prototypeFlags) {
  const SlotFlags flags = Without(prototypeFlags | SlotFlags::Internal, SlotFlags::Force);
  PropertySlot* link;
  // Only a table made with room for many members has an index yet.
  if (!table_.HasIndex()) [[likely]] {
    table_.AppendToNew(player_.names.constructor.AsString(), SlotFlags::Internal, constructor);
    link = table_.AppendToNew(player_.names.proto.AsString(), flags, prototype);
  } else {
    link = table_.Append(player_.names.constructor.AsString());
    link->flags = Without(SlotFlags::Internal, SlotFlags::Force);
    link->value = constructor;
    link = table_.Append(player_.names.proto.AsString());
    link->flags = flags;
    link->value = prototype;
  }
  MemberWrite::NotePrototype(*this, link->value);
}

// As SetNewMember of "constructor" and then SetPrototype would add them to an object that lacks both.
bool ScriptObject::LinkUnseen(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags) {
  // Without members and prototype the object inherits no setter, and no search can miss either name. A
  // function whose prototype object is due has its two links already, and is never taken.
  if (!table_.Slots().empty() || !table_.Elements().empty() || prototype_ || !TakesUnseenMembers())
    return false;
  WriteLinks(constructor, prototype, prototypeFlags);
  return true;
}

void ScriptObject::LinkNew(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags) {
  LinkCheckedNew(Running::Checked(player_, constructor), Running::Checked(player_, prototype), prototypeFlags);
}

[[gnu::noinline]] void ScriptObject::LinkCheckedNew(ScriptValue constructor, ScriptValue prototype,
                                                    SlotFlags prototypeFlags) {
  WriteCheckedLinks(constructor, prototype, prototypeFlags);
}


// AppendUnseen would find neither of the two links under this name, and take an object of the running
// domain as it is.
void ScriptObject::AddOwnPrototype(ScriptObject& prototype) {
  const ScriptValue value = ScriptValue::FromObjectUnchecked(&prototype);
  if (MemberWrite::MayInheritAccessorFrom(*this)) {
    SetMember(player_.names.prototype, value, SlotFlags::Internal);
    return;
  }
  PropertySlot* slot = Table().Append(player_.names.prototype.AsString());
  slot->flags = SlotFlags::Internal;
  slot->value = value;
  Restamp();
}

bool ScriptObject::LinkCheckedAwaitingPrototype(ScriptValue constructor, ScriptValue prototype,
                                                ScriptValue objectPrototype) {
  // A new object has room for both in its own slots.
  table_.AppendToNew(player_.names.constructor.AsString(), SlotFlags::Internal, constructor);
  table_.AppendToNew(player_.names.proto.AsString(), SlotFlags::NeedsVersion6 | SlotFlags::Internal, prototype);
  prototype_ = prototype.ObjectOrNull();
  Restamp();
  // A setter among the prototypes would hear the write of "prototype".
  if (MemberWrite::NoteNewPrototypes(*this)) return false;
  AsFunction()->duePrototypeLink = objectPrototype;
  variety_ = Variety::FunctionAwaitingPrototype;
  return true;
}

void ScriptObject::MakeDuePrototype() const {
  auto& function = *const_cast<ScriptObject*>(this)->AsFunction();
  function.variety_ = Variety::Function;
  auto* prototype = player_.gc.New<ScriptObject>(player_);
  prototype->domain_ = domain_;
  prototype->domainOverride_ = domainOverride_;
  prototype->WriteCheckedLinks(ScriptValue::FromObjectUnchecked(&function), function.duePrototypeLink,
                               SlotFlags::None);
  function.duePrototypeLink.Clear();
  PropertySlot* slot = function.table_.Append(player_.names.prototype.AsString());
  slot->flags = SlotFlags::Internal;
  slot->value = ScriptValue::FromObjectUnchecked(prototype);
  function.Restamp();
}

bool ScriptObject::LinkInstanceUnseen(ScriptValue prototype, ScriptValue constructor) {
  // As for LinkUnseen, a function whose prototype object is due is never taken.
  if (!table_.Slots().empty() || !table_.Elements().empty() || prototype_ ||
      !MemberWrite::MayAppendToOwnTable(*this))
    return false;
  PropertySlot* link = table_.Append(player_.names.proto.AsString());
  if (!link) return false;
  link->flags = SlotFlags::Internal;
  link->value = Running::Checked(player_, prototype);
  prototype_ = link->value->ObjectOrNull();
  Restamp();
  const bool accessors = MemberWrite::NoteNewPrototypes(*this);
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  constexpr SlotFlags kConstructorFlags = SlotFlags::DontEnum | SlotFlags::LegacyOnly;
  constexpr SlotFlags kClassFlags = SlotFlags::DontEnum | SlotFlags::NeedsVersion6;
  // A setter among the prototypes may take either name. Every table has room for three members.
  if (accessors) {
    if (!caseSensitive) SetNewMember(player_.names.constructor, constructor, kConstructorFlags);
    SetNewClassMember(player_.names.hiddenConstructor, constructor, kClassFlags);
    return true;
  }
  const ScriptValue checked = Running::Checked(player_, constructor);
  if (!caseSensitive) {
    link = table_.Append(player_.names.constructor.AsString());
    link->flags = kConstructorFlags;
    link->value = checked;
  }
  link = table_.Append(player_.names.hiddenConstructor.AsString());
  link->flags = kClassFlags;
  link->value = checked;
  return true;
}

bool ScriptObject::AppendLiteral(const SlotLayout& layout, std::span<const ScriptValue> pairs) {
  const uint32_t count = layout.count - layout.first;
  // A function whose prototype object is due may begin as a new object does, but never TakesUnseenMembers().
  if (pairs.size() != size_t{count} * 2 || !table_.BeginsAs(layout) ||
      layout.caseSensitive != Running::IsCaseSensitive(player_)) {
    return false;
  }
  // The first name taken is the one on top.
  const ScriptValue* pair = pairs.data() + pairs.size();
  for (uint32_t number = layout.first; number < layout.count; ++number) {
    pair -= 2;
    if (pair[0] != ScriptValue::FromAtom(const_cast<ScriptString*>(layout.names[number]))) return false;
  }
  if (!TakesUnseenMembers()) return false;
  PropertySlot* slot = table_.AppendLayout(layout);
  Restamp();
  for (pair = pairs.data() + pairs.size(); pair != pairs.data(); ++slot) {
    pair -= 2;
    const ScriptValue value = pair[1];
    slot->value = value.Tag() < ValueTag::Object ? value : Running::Checked(player_, value);
  }
  return true;
}

void ScriptObject::RecordLiteral(SlotLayout& layout, uint32_t count) const {
  if (!table_.Record(layout, count, Running::IsCaseSensitive(player_))) layout.count = 0;
}

// Every new object takes several writes, so all but the rare paths are compiled as one.
[[gnu::flatten]] PropertySlot* ScriptObject::SetMember(ScriptValue name, ScriptValue value, SlotFlags flags) {
  if (!name.IsNonEmptyAtom() || !Sandbox::CanAccessObject(player_, *this)) return nullptr;
  return MemberWrite(*this, name.Direct(), flags).Perform(value);
}

bool ScriptObject::PutMember(ScriptValue name, ScriptValue value) {
  if (!name.IsNonEmptyAtom()) return false;
  name = name.Direct();
  const std::optional<int32_t> number = IndexNamed(*name.AsString());
  if (!number || !Is(NativeKind::Array)) return SetMember(name, value);
  if (!Sandbox::CanAccessObject(player_, *this)) return false;
  return PutElement(*number, value) || MemberWrite(*this, name, SlotFlags::None).Perform(value);
}

bool ScriptObject::SetIndexed(int32_t index, ScriptValue value, SlotFlags flags) {
  if (flags != SlotFlags::None || !Is(NativeKind::Array))
    return SetMember(player_.IntToAtom(index), value, flags);
  if (!Sandbox::CanAccessObject(player_, *this)) return false;
  return PutElement(index, value) ||
         MemberWrite(*this, player_.IntToAtom(index).Direct(), flags).Perform(value);
}

PropertySlot* ScriptObject::SetMemberByName(std::string_view name, ScriptValue value, SlotFlags flags) {
  return SetMember(player_.InternInScope(name), value, flags);
}

PropertySlot* ScriptObject::AttachVariablePath(ScriptValue name) {
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  PropertySlot* slot = FindSlotUnchecked(name, caseSensitive);
  if (!slot || slot->value->IsIndirect()) return slot;
  // A name that is itself a path is resolved, and that may run getters.
  const ScriptValue path = player_.VariablePath(GetTimeline(), name);
  slot = FindSlotUnchecked(name, caseSensitive);
  if (slot) slot->value.SetAttachedAtom(player_.gc, path);
  return slot;
}

bool ScriptObject::DeleteMember(ScriptValue name) {
  // The last element goes without a slot; any other is given one first, with all the others.
  const std::optional<uint32_t> element = name.IsAtom() ? ElementNumber(name.Direct()) : std::nullopt;
  if (element && *element + 1 == Elements().size() && MayKeepElements()) {
    if (!Sandbox::CanAccessObjectQuietly(player_, *this)) return false;
    Table().TruncateElements(*element);
    return true;
  }
  PropertySlot* slot = FindSlot(name);
  if (!slot || slot->Has(SlotFlags::DontDelete)) return false;
  if (IsPersistent()) {
    if (SharedObject::OnDataMemberDelete(*this, name)) return true;
    slot = FindSlot(name);
  }
  if (slot) {
    Table().Remove(*slot);
    Restamp();
  }
  RemoveAccessor(name);

  const bool caseSensitive = Running::IsCaseSensitive(player_);
  if (const uint32_t bit = HandlerEventBit(player_, name)) {
    eventMask_ &= ~bit;
    player_.frame.eventMasksDirty = true;  // A prototype may have the handler too.
  } else if (ScriptValue::NamesEqual(name, player_.names.resolve, caseSensitive)) {
    hasResolveHandler_ = false;
    Restamp();
  } else if (ScriptValue::NamesEqual(name, player_.names.proto, caseSensitive)) {
    prototype_ = nullptr;
    Restamp();
  }
  if (player_.debugger->IsConnected()) player_.debugger->SendDeleteMember(*this, name);
  if (!player_.bindings.IsEmpty() && GetTimeline()) {
    const ScriptValue path = player_.VariablePath(GetTimeline(), name);
    player_.bindings.NoteChange(path.ToCString(), player_.names.empty);
    player_.RemoveNamedEntry(path);
  }
  return true;
}

}  // namespace lirra
