#include "builtins/core/object_class.h"

#include <algorithm>

#include "builtins/core/native_binding.h"
#include "builtins/native_dispatch.h"
#include "foundation/values/rooted_value.h"
#include "script/objects/native_call.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

enum class ObjectMethod {
  Watch,
  Unwatch,
  AddProperty,
  ValueOf,
  ToString,
  HasOwnProperty,
  IsPrototypeOf,
  IsPropertyEnumerable,
  RegisterClass,
  Construct,
  Call,
  Apply,
  BroadcastMessage,
};

constexpr int32_t kMaxAppliedArguments = 1 << 20;

void ObjectConstruct(NativeCall& call) {
  if (!call.Arg(0).IsNullOrUndefined()) {
    (call.constructing ? call.thisValue : call.result) = call.player.BoxPrimitive(call.Arg(0));
  } else if (!call.constructing) {
    call.Return(call.player.NewObject());
  }
}

bool HasOwnMemberWithout(const NativeCall& call, const ScriptObject& object, SlotFlags excluded) {
  if (!call.Has(0)) return false;
  const ScriptValue name = call.player.InternInScope(call.Text(0));
  // An element kept without a slot has no flags.
  if (object.FindElement(name)) return Sandbox::CanAccessObjectQuietly(call.player, object);
  const PropertySlot* slot = object.FindSlot(name);
  return slot && !slot->Has(excluded);
}

bool IsPrototypeOfArgument(const NativeCall& call, const ScriptObject& object) {
  const ScriptObject* link = call.Object(0);
  for (int links = 0; link && Running::CountLink(call.player, links);) {
    link = link->GetPrototype();
    if (link == &object) return true;
  }
  return false;
}

bool RegisterSymbolClass(const NativeCall& call) {
  if (!call.Has(1) || !(call.Arg(1).IsNullOrUndefined() || call.Function(1))) return false;
  return call.player.RegisterClass(call.Text(0), call.Function(1));
}

// What "call" and "apply" make "this". Null when there is nothing to call, or it may not be touched.
ScriptObject* ReceiverOf(const NativeCall& call, const ScriptObject& function) {
  if (!function.IsCallable()) return nullptr;
  ScriptObject* receiver = call.Object(0);
  if (!receiver) receiver = call.player.GetGlobalObject();
  return receiver && Sandbox::CanAccessObject(call.player, *receiver) ? receiver : nullptr;
}

void FunctionCall(NativeCall& call, ScriptObject& function) {
  if (ScriptObject* receiver = ReceiverOf(call, function)) {
    call.Return(call.player.Invoke({.thisObject = receiver, .function = &function, .clip = call.clip},
                                   call.ArgsFrom(1)));
  }
}

void FunctionApply(NativeCall& call, ScriptObject& function) {
  ScriptObject* receiver = ReceiverOf(call, function);
  if (!receiver) return;
  const ScriptObject* array = call.Object(1);
  const int32_t count = array ? std::max(array->GetLength(), 0) : 0;
  if (count > kMaxAppliedArguments) return;
  call.player.run.NoteWork(count);
  for (int32_t i = count; i-- > 0;) call.player.PushValue(array->GetIndexed(i));
  call.Return(call.player.CallFunctionAndRun(
      {.thisObject = receiver, .function = &function, .clip = call.clip}, count));
}

void NotifyListener(NativeCall& call, ScriptValue listener, ScriptValue event) {
  ScriptObject* object = call.player.ValueToObject(listener);
  if (!object) return;
  call.player.Invoke({.thisObject = object, .name = event, .clip = call.clip, .silent = true},
                     call.ArgsFrom(1));
  call.Return(true);
}

void BroadcastToListeners(NativeCall& call, ScriptObject& broadcaster) {
  Player& player = call.player;
  const MemberLookup member =
      player.GetMemberForRules(broadcaster, player.names.listeners, Running::IsCaseSensitive(player));
  const ScriptObject* listeners = player.ValueToObject(member.value);
  if (!listeners || !call.Has(0)) return;
  const ScriptValue event = call.Name(0);

  // Old content walks the live array, where a listener that removes itself makes the next one miss the event.
  if (call.Version() < 7) {
    for (int32_t i = 0; i < listeners->GetLength() && player.ContinueNativeLoop(); ++i) {
      NotifyListener(call, listeners->GetIndexed(i), event);
    }
    return;
  }
  RootedValueVector snapshot;
  for (int32_t i = 0, count = listeners->GetLength(); i < count; ++i) {
    const ScriptValue listener = listeners->GetIndexed(i);
    if (!player.ContinueNativeLoop() || !(listener.IsUndefined() || snapshot.Push(listener))) return;
  }
  for (const ScriptValue listener : snapshot) NotifyListener(call, listener, event);
}

}  // namespace

ScriptObject* NewRootConstructor(Player& player) {
  return Native::MakeFunction(player, kObjectClassId, static_cast<int>(ObjectMethod::Construct),
                              Native::Form::Constructor);
}

void NativeObject(NativeCall& call) {
  const auto method = call.Method<ObjectMethod>();
  if (method == ObjectMethod::Construct) return ObjectConstruct(call);
  ScriptObject* self = call.player.ValueToObject(call.thisValue);
  if (!self) return;
  switch (method) {
    case ObjectMethod::Watch:
      return call.Return(call.Has(1) && self->Watch(call.Name(0), call.Arg(1), call.Arg(2)));
    case ObjectMethod::Unwatch: return call.Return(call.Has(0) && self->DropAccessorEntry(call.Name(0)));
    case ObjectMethod::AddProperty:
      return call.Return(call.Has(2) && self->DefineAccessor(call.Name(0), call.Arg(1), call.Arg(2)));
    case ObjectMethod::ValueOf: return call.Return(call.thisValue);
    case ObjectMethod::ToString:
      return call.Return(self->IsCallable() ? "[type Function]" : "[object Object]");
    case ObjectMethod::HasOwnProperty:
      return call.Return(HasOwnMemberWithout(call, *self, SlotFlags::LegacyOnly));
    case ObjectMethod::IsPrototypeOf: return call.Return(IsPrototypeOfArgument(call, *self));
    case ObjectMethod::IsPropertyEnumerable:
      return call.Return(HasOwnMemberWithout(call, *self, SlotFlags::DontEnum));
    case ObjectMethod::RegisterClass: return call.Return(RegisterSymbolClass(call));
    case ObjectMethod::Call: return FunctionCall(call, *self);
    case ObjectMethod::Apply: return FunctionApply(call, *self);
    case ObjectMethod::BroadcastMessage: return BroadcastToListeners(call, *self);
    case ObjectMethod::Construct: break;
  }
}

}  // namespace lirra
