// Making objects, and tying them to the classes of their domain.
#include "debugger/debugger_client.h"
#include "net/security/security_scope.h"
#include "script/objects/atom_map.h"
#include "script/objects/clip_object.h"
#include "script/objects/function_object.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

// Whether objects belong to the running domain, as the sandbox tells it, for the few objects that one making
// reads: they mostly come from one other context of the same domain, whose domain is then worked out once.
class RunningDomain {
 public:
  explicit RunningDomain(const Player& player) : current_(player.currentContext), alike_(current_) {}

  bool Holds(const ScriptObject& object) {
    const SecurityContext* owner = object.Domain();
    if (owner == current_ || owner == alike_ || !current_) return true;
    if (!owner || &owner->Domain() != &current_->Domain()) return false;
    alike_ = owner;
    return true;
  }
  // Running::Checked.
  ScriptValue Checked(ScriptValue value) {
    if (!value.IsObject()) return value;
    const ScriptObject& object = *value.AsObject();
    return Holds(object) && !object.GetTimeline() ? value.Direct() : value.Checked();
  }

 private:
  const SecurityContext* current_;
  const SecurityContext* alike_;
};

// GetGlobalObject, without a call once the running domain has its globals.
[[gnu::always_inline]] inline const ScriptObject* GlobalOf(Player& player) {
  const SecurityContext* context = player.currentContext;
  const ScriptObject* global = context ? context->GlobalObject() : nullptr;
  return global ? global : player.GetGlobalObject();
}

// FindSlot, trying first the slot numbered `hint`, and leaving in it the number of the slot found. No two
// slots bear the same atom, so under the exact rule the slot of that name is the one that a search finds.
inline const PropertySlot* FindSlotHinted(Player& player, RunningDomain& domain, const ScriptObject& object,
                                          ScriptValue name, uint32_t& hint) {
  if (name.Tag() != ValueTag::Atom || !Running::IsCaseSensitive(player) || !object.Elements().empty())
    return object.FindSlot(name);
  const std::span<PropertySlot> slots = object.SlotsAsTheyStand();
  if (hint < slots.size() && slots[hint].name.Get() == name.AsString()) {
    return domain.Holds(object) || Sandbox::CanAccessForeignObjectQuietly(player, object) ? &slots[hint]
                                                                                          : nullptr;
  }
  const PropertySlot* slot = object.FindSlot(name);
  if (slot) hint = static_cast<uint32_t>(slot - object.SlotsAsTheyStand().data());
  return slot;
}

// The class of that name in the running domain, and the slot of its prototype; no slot when the domain has no
// such class or the class no prototype.
struct ClassLink {
  ScriptValue constructor;
  const PropertySlot* prototypeSlot = nullptr;
};

[[gnu::always_inline]] inline ClassLink FindClass(Player& player, RunningDomain& domain,
                                                  const ScriptObject* global, ScriptValue classAtom) {
  ClassLinkHints::Entry& hint = player.classLinkHints.For(classAtom);
  const PropertySlot* classSlot =
      global ? FindSlotHinted(player, domain, *global, classAtom, hint.classSlot) : nullptr;
  const ScriptValue constructor = classSlot ? classSlot->Value() : ScriptValue::Undefined();
  const PropertySlot* prototypeSlot =
      constructor.IsObject() ? FindSlotHinted(player, domain, *constructor.AsObject(), player.names.prototype,
                                              hint.prototypeSlot)
                             : nullptr;
  return {constructor, prototypeSlot};
}
[[gnu::always_inline]] inline ClassLink FindClass(Player& player, const ScriptObject* global,
                                                  ScriptValue classAtom) {
  RunningDomain domain(player);
  return FindClass(player, domain, global, classAtom);
}

// Nothing when the object's domain has no such class, or the class no prototype. `ownConstructor`, when
// given, is the object's "constructor" in place of the class.
[[gnu::always_inline]] inline void LinkToClass(Player& player, ScriptObject& object, ScriptValue classAtom,
                                               SlotFlags prototypeFlags, bool withConstructor,
                                               ScriptObject* ownConstructor = nullptr) {
  const SecurityScope scope(player, object.Domain());
  const auto [constructor, prototypeSlot] = FindClass(player, GlobalOf(player), classAtom);
  const ScriptValue own = ScriptValue::FromObjectUnchecked(ownConstructor);
  if (!prototypeSlot) {
    if (ownConstructor) object.SetNewMember(player.names.constructor, own, SlotFlags::Internal);
    return;
  }
  const ScriptValue prototype = prototypeSlot->Value();
  if ((withConstructor || ownConstructor) &&
      object.LinkUnseen(ownConstructor ? own : constructor, prototype, prototypeFlags)) {
    return;
  }
  if (ownConstructor) {
    object.SetNewMember(player.names.constructor, own, SlotFlags::Internal);
  } else if (withConstructor) {
    object.SetNewMember(player.names.constructor, constructor, SlotFlags::Internal);
  }
  object.SetPrototype(prototype, prototypeFlags);
}

}  // namespace

// The makers below see how objects are made, and so make them without a call.
inline ScriptObject::ScriptObject(Player& player, Variety variety, Fresh)
    : variety_(variety),
      player_(player),
      domain_(player.currentContext),
      domainOverride_(player.callerContext),
      stamp_(player.variableCache.NewStamp()) {}

inline ScriptObject::ScriptObject(Player& player, Fresh fresh) : ScriptObject(player, Variety::Plain, fresh) {}

ScriptObject::ScriptObject(Player& player, Variety variety) : ScriptObject(player, variety, Fresh{}) {}

inline FunctionObject::FunctionObject(Player& player, const FunctionCode& definition, Fresh fresh)
    : ScriptObject(player, Variety::Function, fresh), code(&definition) {}

ScriptObject* ScriptObject::MakeWithRoom(Player& player, uint32_t capacity) {
  auto* object = player.gc.NewWithRoom<ScriptObject>(SlotTable::RoomFor(capacity), player, Fresh{});
  // The room lies after the inline slots only if nothing follows them.
  const auto* end = reinterpret_cast<const std::byte*>(object) + sizeof(ScriptObject);
  if (object->table_.InlineEnd() == end) {
    object->table_.ReserveInRoom(player.gc, capacity);
  } else {
    object->ReserveMembers(capacity);
  }
  return object;
}

ScriptObject* Player::NewObject(uint32_t capacity) {
  // Room made with the object is part of it, which must be had; a table apart is a hint that the heap may
  // refuse. So only the few members of a literal come in one piece, and an array asked for millions of
  // elements, which it keeps apart from its members, is made even when the heap has no room for as many
  // members.
  constexpr uint32_t kMostMembersMadeInOnePiece = 64;
  ScriptObject* object;
  if (capacity > SlotTable::kInlineCapacity && capacity <= kMostMembersMadeInOnePiece) {
    object = ScriptObject::MakeWithRoom(*this, capacity);
  } else {
    object = gc.New<ScriptObject>(*this, ScriptObject::Fresh{});
    if (capacity > SlotTable::kInlineCapacity) object->ReserveMembers(capacity);
  }
  if (debugger->IsConnected()) debugger->SendNewObject(*object);
  return object;
}

ScriptObject* Player::NewPlainObject(uint32_t capacity) {
  ScriptObject* object = NewObject(capacity);
  // As for a new function, the links of an object of the running domain are unseen while no debugger looks
  // on.
  RunningDomain domain(*this);
  const ClassLink objectClass = FindClass(*this, domain, GlobalOf(*this), names.objectClass);
  if (objectClass.prototypeSlot && !debugger->IsConnected()) {
    object->LinkCheckedNew(domain.Checked(objectClass.constructor),
                           domain.Checked(objectClass.prototypeSlot->Value()), SlotFlags::None);
  } else {
    AttachClassPrototype(*object, names.objectClass);
  }
  return object;
}

ScriptObject* Player::NewArrayObject(uint32_t capacity) {
  // Besides its elements it has a length, a constructor and a prototype.
  ScriptObject* array = NewObject(capacity + 3);
  array->SetKind(NativeKind::Array);
  array->SetArrayLength(0);
  AttachClassPrototype(*array, names.arrayClass);
  return array;
}

ScriptObject* Player::NewArrayOf(CallArguments elements) {
  ScriptObject* array = NewArrayObject(static_cast<uint32_t>(elements.size()));
  for (const ScriptValue element : elements) array->ArrayPush(element);
  return array;
}

ScriptObject* Player::NewObjectOfClass(std::string_view className) {
  ScriptObject* object = NewObject();
  AttachClassByName(*object, className);
  return object;
}

FunctionObject* Player::NewFunctionObject(const FunctionCode& code) {
  auto* function = gc.New<FunctionObject>(*this, code, ScriptObject::Fresh{});
  // The function and its prototype object belong to the running domain, in whose global both classes are
  // found, and while no debugger looks on, neither can tell its two links from the whole writes.
  const ScriptObject* global = GlobalOf(*this);
  RunningDomain domain(*this);
  const ClassLink functionClass = FindClass(*this, domain, global, names.functionClass);
  if (!functionClass.prototypeSlot || debugger->IsConnected()) {
    AttachClassPrototype(*function, names.functionClass, true);
    AddPrototypeObject(*function);
    return function;
  }
  const ScriptValue functionPrototype = functionClass.prototypeSlot->Value();
  const ClassLink objectClass = FindClass(*this, domain, global, names.objectClass);
  // Most functions are only called: their prototype object waits until something reaches their members.
  if (!objectClass.prototypeSlot) {
    function->LinkNew(functionClass.constructor, functionPrototype, SlotFlags::NeedsVersion6);
  } else if (function->LinkCheckedAwaitingPrototype(domain.Checked(functionClass.constructor),
                                                   domain.Checked(functionPrototype),
                                                   domain.Checked(objectClass.prototypeSlot->Value()))) {
    return function;
  }
  ScriptObject* prototype = NewObject();
  const ScriptValue constructor = ScriptValue::FromObjectUnchecked(function);
  if (objectClass.prototypeSlot) {
    prototype->LinkNew(constructor, objectClass.prototypeSlot->Value(), SlotFlags::None);
  } else {
    prototype->SetNewMember(names.constructor, constructor, SlotFlags::Internal);
  }
  function->AddOwnPrototype(*prototype);
  return function;
}

ScriptObject* Player::NewNativeFunction(NativeDispatcher dispatcher, int methodIndex) {
  ScriptObject* function = NewObject();
  function->SetNativeDispatcher(dispatcher, methodIndex);
  return function;
}

ScriptObject& Player::EnsureScriptObject(Timeline& timeline) {
  if (!timeline.scriptObject) timeline.scriptObject = gc.New<ClipObject>(*this, timeline);
  return *timeline.scriptObject;
}

void Player::AddPrototypeObject(ScriptObject& function) {
  ScriptObject* prototype = NewObject();
  const ScriptValue constructor = ScriptValue::FromObjectUnchecked(&function);
  // The class would give the object a "constructor" of its own, which the function's at once replaces. Only
  // a debugger could tell the two writes from one, and it is told of both.
  if (debugger->IsConnected()) {
    AttachClassPrototype(*prototype, names.objectClass);
    prototype->SetMember(names.constructor, constructor, SlotFlags::Internal);
  } else {
    LinkToClass(*this, *prototype, names.objectClass, SlotFlags::None, false, &function);
  }
  function.SetNewMember(names.prototype, ScriptValue::FromObjectUnchecked(prototype), SlotFlags::Internal);
}

void Player::AttachClassPrototype(ScriptObject& object, ScriptValue classAtom, bool needsVersion6) {
  LinkToClass(*this, object, classAtom, needsVersion6 ? SlotFlags::NeedsVersion6 : SlotFlags::None, true);
}

void Player::AttachClassByName(ScriptObject& object, std::string_view className, bool needsVersion6) {
  AttachClassPrototype(object, InternInScope(className), needsVersion6);
}

bool Player::RegisterClass(std::string_view symbolName, ScriptObject* constructor) {
  if (!currentContext) return false;
  AtomMap& registry = currentContext->ClassRegistry();
  const ScriptValue name = InternInScope(symbolName);
  const bool caseSensitive = Running::IsCaseSensitive(*this);
  if (const CountedValue* previous = registry.Find(name, caseSensitive)) {
    previous->Get().AsObject()->OwnExt().registeredName.Clear();
    registry.Remove(name, caseSensitive);
  }
  if (!constructor) return true;
  if (!registry.Insert(name, ScriptValue::FromObjectUnchecked(constructor), caseSensitive)) return false;
  constructor->OwnExt().registeredName = name;
  return true;
}

}  // namespace lirra
