// Every object that a script can touch: a table of members, a prototype, a security context and perhaps a
// native peer. Objects are made by the player (NewObject, NewArrayObject) and are counted and collected.
//
// Reading through prototypes and getters is Player::GetMember; every write goes through SetMember. Either
// may run any script. A name is an atom, or 8-bit text in the encoding of the movie whose code runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/gc/gc_ptr.h"
#include "foundation/values/counted_value.h"
#include "script/objects/make_value.h"
#include "script/objects/native_peer.h"
#include "script/objects/object_extension.h"
#include "script/objects/slot_table.h"

namespace lirra {

class AccessorEntry;
class FunctionObject;
class SecurityContext;
class Timeline;

// A longer chain of prototypes is taken for a cycle.
inline constexpr int kPrototypeWalkLimit = 256;

class ScriptObject : public CountedObject {
 public:
  // The object belongs to the context in force.
  explicit ScriptObject(Player& player) : ScriptObject(player, Variety::Plain) {}
  // The same, for the player's own makers, which see how it is made and so make it without a call.
  struct Fresh {};
  inline ScriptObject(Player& player, Fresh fresh);
  // A plain object with room for more members than it keeps inline, made in one piece.
  static ScriptObject* MakeWithRoom(Player& player, uint32_t capacity);
  ~ScriptObject() override;

  // ---- What it is --------------------------------------------------------------------------------------

  Player& GetPlayer() const { return player_; }
  bool IsCallable() const { return IsScriptFunction() || Ext().dispatcher; }
  // Neither the object of a clip nor a super object.
  bool IsOrdinary() const { return variety_ != Variety::Clip && !isWrapper_; }
  // Ordinary, and no function whose prototype object is still to be made: the quick searches may take its
  // slots as they stand.
  bool IsOrdinaryHolder() const { return (VarietyBits() & ~kFunctionBit) == 0 && !isWrapper_; }
  // Null unless it is a function that a script defined.
  FunctionObject* AsFunction();
  // The clip that it stands for, if any. An object whose timeline has been disposed of is a plain one.
  Timeline* GetTimeline() const { return variety_ == Variety::Clip ? LiveTimeline() : nullptr; }
  DisplayObject* GetDisplayObject() const;

  // The movie whose code made it. While a built-in class's script runs, the override is the calling movie.
  SecurityContext* Domain() const { return domain_; }
  SecurityContext* EffectiveDomain() const { return domainOverride_ ? domainOverride_ : domain_; }
  // A prototype object still to be made takes the domains that the function had when it was made.
  void SetDomain(SecurityContext* context) {
    Table();
    domain_ = context;
  }
  void SetDomainOverride(SecurityContext* context) {
    Table();
    domainOverride_ = context;
  }

  const ObjectExtension& Ext() const { return ext_ ? *ext_ : ObjectExtension::kDefault; }
  ObjectExtension& OwnExt() { return ext_ ? *ext_ : MakeExtension(); }
  // For the debugger; worked out once.
  ScriptValue ClassNameValue();
  ClipRef* GetClipRef();
  WeakRef* GetWeakRef();

  // ---- Native backing ----------------------------------------------------------------------------------

  NativeKind Kind() const { return kind_; }
  bool Is(NativeKind kind) const { return kind_ == kind; }
  bool IsPersistent() const { return Is(NativeKind::SharedObjectData) || Ext().containerLinks; }

  // A constructor may be run on any object. Each of these four ends what the object was before.
  void SetKind(NativeKind kind);
  void SetPrimitive(NativeKind kind, ScriptValue value);
  // The object takes the peer's kind; null makes it plain.
  void SetPeer(NativePeer* peer);
  template <typename Peer, typename... Args>
  Peer& NewPeer(Args&&... args) {
    Peer* peer = Gc::Of(this).New<Peer>(std::forward<Args>(args)...);
    SetPeer(peer);
    return *peer;
  }
  // Null unless the object has a peer of this class.
  template <typename Peer>
  Peer* PeerAs() const {
    return dynamic_cast<Peer*>(Ext().peer.Get());
  }
  // What a Number, Boolean or String object holds.
  ScriptValue Primitive() const { return primitive_; }

  // Makes it a native function.
  void SetNativeDispatcher(NativeDispatcher dispatcher, int methodIndex);

  // "super" is an object that wraps "this", or another such wrapper.
  void SetWrappedObject(ScriptObject& object);
  ScriptObject* WrappedObject() const { return isWrapper_ ? Unwrap() : nullptr; }
  // This object if it wraps none.
  ScriptObject& Innermost();

  // ---- Own members -------------------------------------------------------------------------------------

  // Null when there is none, or the running code may not touch the object. Unless stated, names are compared
  // by the case rule of the movie whose code runs.
  PropertySlot* FindSlot(ScriptValue name) const;
  PropertySlot* FindSlotChecked(ScriptValue name, bool caseSensitive) const;
  PropertySlot* FindSlotByName(std::string_view name) const;
  PropertySlot* FindSlotUnchecked(ScriptValue name, bool caseSensitive) const {
    Table();
    return FindSlotAsItStands(name, caseSensitive);
  }
  // The same among the slots as they stand, for a quick search: of an object that IsOrdinaryHolder(), or
  // one that takes a slot not found for no answer. It may miss the "prototype" of a function whose prototype
  // object is still due.
  PropertySlot* FindSlotAsItStands(ScriptValue name, bool caseSensitive) const {
    if (!table_.Elements().empty() && ElementNumber(name)) GiveElementsSlots();
    return table_.Find(name.AsString(), caseSensitive);
  }
  // The element of that name that has no slot, if any. No access check.
  const CountedValue* FindElement(ScriptValue name) const {
    const std::optional<uint32_t> number = ElementNumber(name);
    return number ? &Elements()[*number] : nullptr;
  }
  // The stored value, without getters and prototypes.
  std::optional<ScriptValue> GetOwn(ScriptValue name) const;
  std::optional<ScriptValue> GetOwn(std::string_view name) const;

  // Oldest first, with empty slots among them. Only for walks that neither write nor run scripts.
  std::span<PropertySlot> Slots() const {
    SlotTable& table = Table();
    if (!table.Elements().empty()) GiveElementsSlots();
    return table.Slots();
  }
  // The members without their names: the slots before the elements, the elements, the slots after them.
  std::span<PropertySlot> SlotsBeforeElements() const {
    const SlotTable& table = Table();
    return table.Slots().first(table.ElementsAt());
  }
  // A function's prototype object, made or not, has no say in its elements.
  std::span<CountedValue> Elements() const { return table_.Elements(); }
  std::span<PropertySlot> SlotsAfterElements() const {
    const SlotTable& table = Table();
    return table.Slots().subspan(table.ElementsAt());
  }
  // The slots before and after the elements as they stand now, holes included, for a search that tries one
  // slot that it guesses: a function whose prototype object is still due lacks only its "prototype" here,
  // the last of its slots, so that any slot found here bears what it would bear after that object is made.
  // A name not found here must be looked for by the other searches.
  std::span<PropertySlot> SlotsAsTheyStand() const { return table_.Slots(); }
  // Members, holes included.
  size_t MemberCount() const {
    const SlotTable& table = Table();
    return table.Slots().size() + table.Elements().size();
  }
  // Calls visit(PropertySlot&) for each member, oldest first. It may change the object or run scripts, after
  // which the slot is stale; members are then possibly missed, but the walk is safe and ends.
  template <typename Visit>
  void ForEachSlot(Visit visit) const {
    for (size_t i = 0, count = Slots().size(); i < count && i < Slots().size(); ++i) {
      if (!Slots()[i].IsEmpty()) visit(Slots()[i]);
    }
  }

  // ---- Reading and writing -----------------------------------------------------------------------------

  // As a script reads it; undefined when it is missing.
  ScriptValue Get(std::string_view name);
  // Takes whatever MakeValue does.
  template <typename Value>
  bool Set(std::string_view name, const Value& value, SlotFlags flags = SlotFlags::None) {
    return SetMemberByName(name, MakeValue(player_, value), flags);
  }

  // The slot written, or null when the write was refused. Only a new member takes the flags.
  PropertySlot* SetMember(ScriptValue name, ScriptValue value, SlotFlags flags = SlotFlags::None);
  // Whether a member that it lacks may be added by AppendUnseen: no setter of a prototype takes such a write,
  // no watch, debugger or shared object hears of it, and the running code may write the object, which is no
  // clip or array. Only a write through SetMember changes that, or any script that runs.
  bool TakesUnseenMembers() const;
  // A new member, added while TakesUnseenMembers() when nothing could tell that from the whole write, as the
  // name means nothing to the engine. Null, having changed nothing, when the object has the member or the
  // write needs more; SetMember then does it.
  PropertySlot* AppendUnseen(ScriptValue name, ScriptValue value, SlotFlags flags = SlotFlags::None);
  // AppendUnseen where TakesUnseenMembers(), in one step; null, having changed nothing, otherwise.
  PropertySlot* AppendIfUnseen(ScriptValue name, ScriptValue value);
  // SetMember, for a member that the object most likely lacks.
  PropertySlot* SetNewMember(ScriptValue name, ScriptValue value, SlotFlags flags = SlotFlags::None) {
    PropertySlot* slot = TakesUnseenMembers() ? AppendUnseen(name, value, flags) : nullptr;
    return slot ? slot : SetMember(name, value, flags);
  }
  // The same, for the hidden link of a new instance to its class, whose name begins with "_".
  PropertySlot* SetNewClassMember(ScriptValue name, ScriptValue value, SlotFlags flags) {
    PropertySlot* slot = TakesUnseenMembers() ? AppendUnseenHidden(name, value, flags) : nullptr;
    return slot ? slot : SetMember(name, value, flags);
  }
  // Whether, as an activation that the entry of its call is filling, it may take its function's named
  // parameters by AppendPlainLocal when the code namesPlainLocals: a plain object without prototype,
  // elements or kept stamp. The entry also sees that no debugger looks on and that the object belongs to the
  // running domain.
  bool TakesPlainLocals() const {
    return IsOrdinaryHolder() && kind_ == NativeKind::Plain && !prototype_ && !stampKept_ &&
           table_.Elements().empty();
  }
  // SetMember of such a parameter, whose value is checked for the running code, as it adds a member that the
  // object lacks. Null, having changed nothing, when there is no room for it.
  [[gnu::always_inline]] PropertySlot* AppendPlainLocal(ScriptValue name, ScriptValue checkedValue) {
    PropertySlot* slot = table_.Append(name.AsString());
    if (slot) slot->value = checkedValue;
    return slot;
  }
  // SetMember, for an activation that the entry of its call is filling: a plain object made just then, which
  // holds only what the entry has put in it, with no accessor but perhaps that of "arguments".
  PropertySlot* SetLocal(ScriptValue name, ScriptValue value, SlotFlags flags);
  // The link of an object without members to its class: "constructor", then "__proto__" with the flags,
  // written straight into its table when nothing could tell that from the two whole writes, as for an
  // object that nothing has seen yet. False, having changed nothing, when they need more.
  bool LinkUnseen(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags);
  // The same writes, for an object made just now by the running code while no debugger is connected, which
  // has neither members nor prototype yet and so always takes them.
  void LinkNew(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags);
  // LinkNew, of values already checked for the running code.
  void LinkCheckedNew(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags);
  // SetNewMember of the "prototype" of a function that LinkNew has just linked, where the value is a new
  // object of the running domain.
  void AddOwnPrototype(ScriptObject& prototype);
  // LinkNew of a function just made, whose prototype flags are those of the class Function, of values
  // already checked for the running code; then, in place of AddOwnPrototype, its prototype object, to be
  // linked to `objectPrototype` as a new plain object of the running domain is, is made only when its
  // members are first reached, which nothing can tell from its making now. False when the write of
  // "prototype" could be heard now by a setter among the function's prototypes: the object is then to be
  // made at once. The links are written either way.
  bool LinkCheckedAwaitingPrototype(ScriptValue constructor, ScriptValue prototype,
                                    ScriptValue objectPrototype);
  // The links of an object without members that `new` made to its prototype and constructor: as
  // SetPrototype, then SetNewMember of the case-blind rule's "constructor" and SetNewClassMember of
  // "__constructor__" would add them, by the same writes where the prototype brings accessors. False,
  // having changed nothing, when even the first needs more.
  bool LinkInstanceUnseen(ScriptValue prototype, ScriptValue constructor);
  // The members of an object literal, `pairs` of a name and its value with the last pair on top, which
  // AppendUnseen adds in turn from the top: added in one step when the layout was recorded from an object
  // that began as this one does and took the same names in that way, under the same case rule. False,
  // having changed nothing, otherwise.
  bool AppendLiteral(const SlotLayout& layout, std::span<const ScriptValue> pairs);
  // Records in the layout how the last `count` members were added, when that was by AppendUnseen.
  void RecordLiteral(SlotLayout& layout, uint32_t count) const;
  // The same write, for a caller that needs no slot: an element may be written without one.
  bool PutMember(ScriptValue name, ScriptValue value);
  PropertySlot* SetMemberByName(std::string_view name, ScriptValue value, SlotFlags flags = SlotFlags::None);
  bool DeleteMember(ScriptValue name);
  // Marks a clip's variable with its path, by which text fields are bound to it. Null if it is missing.
  PropertySlot* AttachVariablePath(ScriptValue name);
  // Empties the object of a movie that is being unloaded.
  void ClearMembers();
  // Whether it has as many members as any object can.
  bool IsFull() const {
    return MemberCount() > SlotTable::kMaxCapacity / 2 && (table_.IsFull() || !table_.MayAppendElement());
  }
  void ReserveMembers(uint32_t count) { Table().Reserve(Gc::Of(this), count); }

  // ---- Prototypes --------------------------------------------------------------------------------------

  // As the running code sees it: with version gates, its case rule and its rights.
  ScriptObject* GetPrototype() const;
  // The object last stored in "__proto__".
  ScriptObject* CachedPrototype() const { return prototype_; }
  void SetPrototype(ScriptValue prototype, SlotFlags extraFlags = SlotFlags::None);

  // The prototypes of the interfaces that this prototype implements; a missing one is no object.
  std::span<const CountedValue> Interfaces() const { return {Ext().interfaces.Get(), Ext().interfaceCount}; }
  // Only the first list counts.
  void SetInterfaces(std::span<const ScriptValue> interfaces);

  // Changes whenever a member is added or the prototype or "__resolve" handler is set or dropped, once a
  // remembered search through the object has kept it, so that the search holds while the stamp stays. No
  // stamp is given twice in a while; see VariableCache. Both are defined in object_stamp.h.
  uint32_t Stamp() const { return stamp_; }
  void Restamp();
  // The stamp, for a search to keep; renewed when it is too old to keep.
  uint32_t KeepStamp();

  // The clip events for which it or a prototype has a handler method, as EventBits.
  uint32_t EventMask() const;
  void RefreshEventMask();
  bool HasResolveHandler() const { return hasResolveHandler_; }

  // ---- Accessors and watchers --------------------------------------------------------------------------

  // The setter may be null.
  bool DefineAccessor(ScriptValue name, ScriptValue getter, ScriptValue setter,
                      SlotFlags flags = SlotFlags::None);
  bool DefineNativeAccessor(std::string_view name, NativeDispatcher dispatcher, int getterIndex,
                            int setterIndex, SlotFlags flags = SlotFlags::None);
  // Gives its prototype a getter and a setter for each name, numbered in turn from `firstIndex`. Only the
  // first object of a class does so; false for the others and for one without a prototype.
  bool AddNativeAccessors(std::initializer_list<std::string_view> names, NativeDispatcher dispatcher,
                          int firstIndex);
  // The prototype, for the first object of a class that asks; null for the others.
  ScriptObject* ClaimClassAccessors();
  void DefineArgumentsAccessor();
  bool Watch(ScriptValue name, ScriptValue callback, ScriptValue userData);
  // Ends a watch, unless the member has a getter.
  bool DropAccessorEntry(ScriptValue name);
  AccessorEntry* FindAccessor(ScriptValue name, bool caseSensitive) const;

  // ---- Elements, of arrays and of any object with a "length" -------------------------------------------

  int32_t GetLength() const;
  void SetArrayLength(int64_t length, bool create = true);
  // Undefined for a missing element; the first also for one outside the length.
  ScriptValue ArrayGetAt(int32_t index) const;
  ScriptValue GetIndexed(int32_t index) const;
  bool SetIndexed(int32_t index, ScriptValue value, SlotFlags flags = SlotFlags::None);
  // Deletes the element first, which makes it the newest member.
  bool ReplaceIndexed(int32_t index, ScriptValue value);
  // ReplaceIndexed of each element from `first` to `end` in turn, where that comes to writing the values in
  // place: these are the last elements and no member follows them, so each, made the newest in turn, ends
  // where it was. `valueAt` gives the value of each index. Gives the index that it wrote up to, from which
  // ReplaceIndexed must do the rest.
  template <typename ValueAt>
  int32_t RewriteLastElements(int32_t first, int32_t end, const ValueAt& valueAt) {
    int32_t next = first;
    if (MayRewriteLastElements(first, end)) {
      while (next < end && PutElement(next, valueAt(next))) ++next;
    }
    return next;
  }
  // `inPlace`, when given, is set when the element went in place just past the last, where the length, which
  // said so, now counts the elements.
  bool ArrayPush(ScriptValue value, SlotFlags flags = SlotFlags::None, bool* inPlace = nullptr);
  ScriptValue ArrayPop();
  // Moves all elements up or down.
  void ArrayShiftElements(int32_t distance);

 protected:
  // A function whose prototype object is still to be made is a function all the same; the one bit tells
  // both kinds from the others.
  static constexpr uint8_t kFunctionBit = 1;
  enum class Variety : uint8_t {
    Plain = 0,
    Function = kFunctionBit,
    Clip = 2,
    FunctionAwaitingPrototype = 3
  };

  ScriptObject(Player& player, Variety variety);
  inline ScriptObject(Player& player, Variety variety, Fresh);
  uint8_t VarietyBits() const { return static_cast<uint8_t>(variety_); }
  bool IsScriptFunction() const { return (VarietyBits() & kFunctionBit) != 0; }

 private:
  friend class MemberWrite;

  // AppendUnseen for any name but "__proto__", "__resolve" and those of handlers.
  PropertySlot* AppendUnseenHidden(ScriptValue name, ScriptValue value, SlotFlags flags);
  PropertySlot* AppendAbsent(ScriptValue name, ScriptValue value, SlotFlags flags);
  // The two links of LinkUnseen, to a table without members.
  void WriteLinks(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags);

  Timeline* LiveTimeline() const;
  ScriptObject* Unwrap() const;
  ObjectExtension& MakeExtension();
  void DestroyExtension();
  void ClearInterfaces();
  uint32_t ComputeEventMask() const;
  AccessorEntry* EnsureAccessorEntry(ScriptValue name);
  void RemoveAccessor(ScriptValue name);
  ScriptValue CallWatcher(AccessorEntry& entry, ScriptValue name, ScriptValue oldValue, ScriptValue newValue);
  void DeleteElements(int64_t first, int64_t end);
  bool MoveElement(int32_t from, int32_t to);
  // The number of the element that the name stands for, when the object keeps it without a slot.
  std::optional<uint32_t> ElementNumber(ScriptValue name) const {
    const std::optional<int32_t> number = IndexNamed(*name.AsString());
    if (!number || static_cast<uint32_t>(*number) >= table_.Elements().size()) return std::nullopt;
    return static_cast<uint32_t>(*number);
  }
  static std::optional<int32_t> IndexNamed(const ScriptString& name) {
    return name.SpellsIndex() ? name.CachedInt() : std::nullopt;
  }
  // Whether a member made by this write may be an element without a slot, as far as the object goes.
  bool MayKeepElements() const;
  // True when the write was done; false when it needs the whole member write.
  bool PutElement(int32_t number, ScriptValue value);
  bool PushElement(ScriptValue value);
  bool MayRewriteLastElements(int32_t first, int32_t end) const;
  void GiveElementsSlots() const;
  // The table of members. Every read, write, search and listing of them comes here first, so that a
  // function whose prototype object is still due makes it here, before anything could tell that it was not
  // made with the function.
  [[gnu::always_inline]] SlotTable& Table() const {
    if (variety_ == Variety::FunctionAwaitingPrototype) [[unlikely]]
      MakeDuePrototype();
    return const_cast<SlotTable&>(table_);
  }
  // Makes the prototype object of a function that was made without it, as NewFunctionObject would have
  // made it then, and gives the function its "prototype".
  [[gnu::noinline]] void MakeDuePrototype() const;
  // The two links of WriteLinks, of values already checked for the code that made the object.
  void WriteCheckedLinks(ScriptValue constructor, ScriptValue prototype, SlotFlags prototypeFlags);

  // Made a function from the other kind only once, when its prototype object is made.
  Variety variety_;
  NativeKind kind_ = NativeKind::Plain;
  bool hasAccessors_ : 1 = false;
  bool hasClassAccessors_ : 1 = false;
  bool hasResolveHandler_ : 1 = false;
  bool isWrapper_ : 1 = false;
  bool stampKept_ : 1 = false;
  Player& player_;
  SecurityContext* domain_;
  SecurityContext* domainOverride_;
  CountedPtr<ScriptObject> prototype_;
  GcPtr<ObjectExtension> ext_;
  CountedValue primitive_;
  uint32_t eventMask_ = 0;
  uint32_t stamp_;
  SlotTable table_;
};

}  // namespace lirra
