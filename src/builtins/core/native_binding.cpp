#include "builtins/core/native_binding.h"

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "script/objects/object_stamp.h"
#include "script/objects/sandbox.h"

namespace lirra {
namespace {

enum class BinderMethod { SetNative, SetNativeAccessor };

int32_t TruncatedArgument(const NativeCall& call, int i) { return TruncateToInt32(call.Number(i)); }

// Every piece between commas is a name, even an empty one.
template <typename Visit>
void ForEachListedName(Player& player, std::string_view list, Visit visit) {
  for (size_t start = 0; start <= list.size() && player.ContinueNativeLoop();) {
    const std::string_view name = list.substr(start, list.find(',', start) - start);
    visit(name);
    start += name.size() + 1;
  }
}

// A digit in front of a name is the first content version that sees the member.
SlotFlags TakeVersionGate(std::string_view& name) {
  const SlotFlags gate = name.starts_with('6')   ? SlotFlags::NeedsVersion6
                         : name.starts_with('7') ? SlotFlags::NeedsVersion7
                         : name.starts_with('8') ? SlotFlags::NeedsVersion8
                                                 : SlotFlags::None;
  if (gate != SlotFlags::None) name.remove_prefix(1);
  return gate;
}

// (object, class id, names, first method index)
void BindNames(NativeCall& call, bool asAccessors) {
  ScriptObject* object = call.Count() >= 3 ? call.Object(0) : nullptr;
  if (!object) return;
  const int classId = call.Int(1);
  const std::string names = call.Text(2);
  int methodIndex = call.IntOr(3, 0);
  const auto nextFunction = [&] {
    return ScriptValue::FromObject(Native::MakeFunction(call.player, classId, methodIndex++));
  };
  ForEachListedName(call.player, names, [&](std::string_view name) {
    const SlotFlags gate = TakeVersionGate(name);
    const ScriptValue function = nextFunction();
    if (asAccessors) {
      object->DefineAccessor(call.player.InternInScope(name), function, nextFunction(), gate);
    } else {
      object->SetMemberByName(name, function, gate);
    }
  });
}

}  // namespace

ScriptObject* Native::MakeFunction(Player& player, int classId, int methodIndex, Form form) {
  const NativeDispatcher dispatcher = FindNativeDispatcher(classId);
  if (!dispatcher) return nullptr;
  ScriptObject* function = player.NewNativeFunction(dispatcher, methodIndex);
  function->OwnExt().shortcut = FindNativeShortcut(classId, methodIndex);
  if (form == Form::Constructor) player.AddPrototypeObject(*function);
  player.AttachClassPrototype(*function, player.names.functionClass, true);
  return function;
}

void Native::QSnativeEntry(NativeCall& call) {
  if (call.Count() != 2) return;
  const int classId = TruncatedArgument(call, 0);
  call.Return(MakeFunction(call.player, classId, TruncatedArgument(call, 1), call.Method<Form>()));
}

void NativeBinder(NativeCall& call) {
  switch (call.Method<BinderMethod>()) {
    case BinderMethod::SetNative: return BindNames(call, false);
    case BinderMethod::SetNativeAccessor: return BindNames(call, true);
  }
}

// (object, names or null for all, flags to set, flags to clear)
void NativePropFlags(NativeCall& call) {
  ScriptObject* object = call.Count() >= 3 ? call.Object(0) : nullptr;
  if (!object || !Sandbox::CanAccessObject(call.player, *object)) return;
  const auto added = static_cast<SlotFlags>(call.Int(2));
  const auto removed = static_cast<SlotFlags>(call.IntOr(3, 0));
  // Content uses this form to give an object a hidden length.
  if ((added | removed) == SlotFlags::None) return object->SetArrayLength(0);

  const auto change = [&](PropertySlot& slot) { slot.flags = Without(slot.flags, removed) | added; };
  call.player.run.NoteWork(object->Slots().size());
  object->Restamp();
  if (call.Arg(1).IsNull()) return object->ForEachSlot(change);
  ForEachListedName(call.player, call.Text(1), [&](std::string_view name) {
    if (PropertySlot* slot = object->FindSlotByName(name)) change(*slot);
  });
}

}  // namespace lirra
