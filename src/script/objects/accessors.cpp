// Getters, setters and watchers, and the "arguments" of a running function, which is such a pair.
#include "script/objects/accessor_entry.h"
#include "script/objects/function_object.h"
#include "script/objects/native_call.h"
#include "script/objects/object_stamp.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

enum class ArgumentsMethod { Read, Write };

// Few functions look at their arguments, so the object is only made when one does.
void ArgumentsAccessor(NativeCall& call) {
  RunFrame* frame = call.player.runFrames.Top();
  if (!frame) return;
  if (call.Method<ArgumentsMethod>() == ArgumentsMethod::Write) {
    frame->argumentsObject = call.Arg(0);
  } else if (frame->argumentsObject.IsNullOrUndefined()) {
    frame->argumentsObject = call.player.MakeArgumentsObject(*frame);
  }
  call.Return(frame->argumentsObject);
}

ScriptValue ArgumentsFunction(Player& player, ArgumentsMethod method) {
  RootedObject<>& function = player.argumentsAccessors[static_cast<size_t>(method)];
  if (!function) {
    function = player.NewNativeFunction(ArgumentsAccessor, static_cast<int>(method));
    // It serves every domain, and so runs in its caller's.
    function->SetDomain(nullptr);
    function->SetDomainOverride(nullptr);
  }
  return ScriptValue::FromObjectUnchecked(function);
}

bool IsFunctionValue(ScriptValue value) { return value.IsObject() && value.AsObject()->IsCallable(); }

}  // namespace

AccessorEntry* ScriptObject::FindAccessor(ScriptValue name, bool caseSensitive) const {
  if (!ext_ || !ext_->accessors) return nullptr;
  const GcPtr<AccessorEntry>* entry = ext_->accessors->Find(name, caseSensitive);
  return entry ? entry->Get() : nullptr;
}

AccessorEntry* ScriptObject::EnsureAccessorEntry(ScriptValue name) {
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  if (AccessorEntry* entry = FindAccessor(name, caseSensitive)) return entry;
  ObjectExtension& ext = OwnExt();
  if (!ext.accessors) ext.accessors = player_.gc.New<AccessorMap>();
  auto* entry = player_.gc.New<AccessorEntry>();
  return ext.accessors->Insert(name, entry, caseSensitive) ? entry : nullptr;
}

// A watch outlasts its member.
void ScriptObject::RemoveAccessor(ScriptValue name) {
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  AccessorEntry* entry = FindAccessor(name, caseSensitive);
  if (!entry) return;
  entry->DropAccessor();
  if (entry->watcher->IsUndefined()) ext_->accessors->Remove(name, caseSensitive);
}

bool ScriptObject::DefineAccessor(ScriptValue name, ScriptValue getter, ScriptValue setter, SlotFlags flags) {
  if (!name.IsNonEmptyAtom() || !IsFunctionValue(getter) || !(setter.IsNull() || IsFunctionValue(setter))) {
    return false;
  }
  PropertySlot* slot = FindSlot(name);
  if (!slot) slot = SetMember(name, ScriptValue::Undefined(), SlotFlags::NoSetterLookup);
  AccessorEntry* entry = slot ? EnsureAccessorEntry(name) : nullptr;
  if (!entry) return false;
  slot->AddFlags(flags | SlotFlags::Accessor);
  Restamp();
  entry->getter = getter;
  entry->setter = setter;
  hasAccessors_ = true;
  return true;
}

bool ScriptObject::DefineNativeAccessor(std::string_view name, NativeDispatcher dispatcher, int getterIndex,
                                        int setterIndex, SlotFlags flags) {
  const ScriptValue getter =
      ScriptValue::FromObjectUnchecked(player_.NewNativeFunction(dispatcher, getterIndex));
  const ScriptValue setter =
      ScriptValue::FromObjectUnchecked(player_.NewNativeFunction(dispatcher, setterIndex));
  return DefineAccessor(player_.InternInScope(name), getter, setter, flags);
}

ScriptObject* ScriptObject::ClaimClassAccessors() {
  ScriptObject* prototype = GetPrototype();
  if (!prototype || prototype->hasClassAccessors_) return nullptr;
  prototype->hasClassAccessors_ = true;
  return prototype;
}

bool ScriptObject::AddNativeAccessors(std::initializer_list<std::string_view> names,
                                      NativeDispatcher dispatcher, int firstIndex) {
  ScriptObject* prototype = ClaimClassAccessors();
  if (!prototype) return false;
  for (const std::string_view name : names) {
    prototype->DefineNativeAccessor(name, dispatcher, firstIndex, firstIndex + 1);
    firstIndex += 2;
  }
  return true;
}

void ScriptObject::DefineArgumentsAccessor() {
  SetMember(player_.names.arguments, ScriptValue::Undefined());
  DefineAccessor(player_.names.arguments, ArgumentsFunction(player_, ArgumentsMethod::Read),
                 ArgumentsFunction(player_, ArgumentsMethod::Write));
}

bool ScriptObject::Watch(ScriptValue name, ScriptValue callback, ScriptValue userData) {
  if (!name.IsNonEmptyAtom() || !IsFunctionValue(callback) || !Sandbox::CanAccessObject(player_, *this))
    return false;
  AccessorEntry* entry = EnsureAccessorEntry(name);
  if (!entry) return false;
  entry->watcher = callback;
  entry->watcherData = userData;
  if (PropertySlot* slot = FindSlot(name)) {
    slot->AddFlags(SlotFlags::Accessor);
    Restamp();
  }
  return true;
}

bool ScriptObject::DropAccessorEntry(ScriptValue name) {
  const bool caseSensitive = Running::IsCaseSensitive(player_);
  const AccessorEntry* entry = FindAccessor(name, caseSensitive);
  if (!entry || entry->HasAccessor() || !Sandbox::CanAccessObject(player_, *this)) return false;
  if (PropertySlot* slot = FindSlot(name)) slot->ClearFlags(SlotFlags::Accessor);
  return ext_->accessors->Remove(name, caseSensitive);
}

// Gives the value to be stored.
ScriptValue ScriptObject::CallWatcher(AccessorEntry& entry, ScriptValue name, ScriptValue oldValue,
                                      ScriptValue newValue) {
  ScriptObject* watcher = entry.watcher->ObjectOrNull();
  if (!watcher || entry.IsBusy()) return newValue;
  const AccessorEntry::CallGuard guard(entry, player_.CurrentContentVersion());
  return player_.InvokeFunction(*watcher, this, {name, oldValue, newValue, entry.watcherData});
}

ScriptValue Player::MakeArgumentsObject(const RunFrame& runFrame) {
  const RunFrame* below = runFrame.Below();
  const ScriptValue caller =
      below && below->function ? ScriptValue::FromObject(below->function) : ScriptValue::Null();
  ScriptObject* array = NewArrayObject(static_cast<uint32_t>(runFrame.arguments.size()) + 2);
  array->SetMember(names.callee, ScriptValue::FromObject(runFrame.function), SlotFlags::Internal);
  array->SetMember(names.caller, caller, SlotFlags::Internal);
  for (const ScriptValue argument : runFrame.arguments) array->ArrayPush(argument);
  return ScriptValue::FromObjectUnchecked(array);
}

}  // namespace lirra
