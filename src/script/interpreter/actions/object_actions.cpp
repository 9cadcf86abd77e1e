// The actions that make objects and arrays, and those that declare and test classes.
#include <algorithm>

#include "foundation/numbers/int_conversion.h"
#include "foundation/values/rooted_value.h"
#include "player/movie/movie.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// The number of items that follow on the stack, at most as many as it has values; nothing when negative.
std::optional<uint32_t> PopItemCount(ActionContext& action) {
  const int32_t count = TruncateToInt32(action.PopNumber());
  if (count < 0) return std::nullopt;
  return static_cast<uint32_t>(std::min<size_t>(count, action.stack.Size()));
}

void OpMakeArray(ActionContext& action) {
  const std::optional<uint32_t> count = PopItemCount(action);
  if (!count) return action.Push(ScriptValue::Undefined());
  ScriptObject* array = action.player.NewArrayObject(*count);
  for (uint32_t i = 0; i < *count; ++i) array->SetIndexed(static_cast<int32_t>(i), action.Pop());
  action.Push(ScriptValue::FromObjectUnchecked(array));
}

void OpMakeObject(ActionContext& action) {
  // "__proto__" and "constructor".
  constexpr uint32_t kClassMembers = 2;
  const std::optional<uint32_t> count = PopItemCount(action);
  if (!count) return action.Push(ScriptValue::Undefined());
  Player& player = action.player;
  ScriptObject* object = player.NewPlainObject(*count + kClassMembers);
  // The same names are mostly written to the same table again, which a layout takes in one step.
  SlotLayout* layout = nullptr;
  if (const ScriptValue first = action.stack.Peek(1); *count > 0 && first.Tag() == ValueTag::Atom) {
    layout = &player.literalLayouts.For(first.AsString(), *count);
    const std::span<const ScriptValue> pairs = action.stack.Values().last(std::min<size_t>(
        size_t{*count} * 2, action.stack.Size()));
    if (layout->count != 0 && object->AppendLiteral(*layout, pairs)) {
      action.stack.Drop(pairs.size());
      return action.Push(ScriptValue::FromObjectUnchecked(object));
    }
  }
  // Nothing that a script could see happens between these writes unless one of them needs SetMember.
  bool unseen = object->TakesUnseenMembers();
  bool allUnseen = unseen;
  for (uint32_t i = 0; i < *count; ++i) {
    const ScriptValue value = action.Pop();
    const ScriptValue name = action.PopName();
    if (unseen && object->AppendUnseen(name, value)) continue;
    object->SetMember(name, value);
    unseen = object->TakesUnseenMembers();
    allUnseen = false;
  }
  if (layout && allUnseen) object->RecordLiteral(*layout, *count);
  action.Push(ScriptValue::FromObjectUnchecked(object));
}

MemberLookup PrototypeMemberOf(Player& player, ScriptObject* classObject) {
  if (!classObject) return {};
  return player.GetMemberForRules(*classObject, player.names.prototype, player.scopeMovie->caseSensitive);
}

void OpInstanceOf(ActionContext& action) {
  const ScriptValue classValue = action.Pop();
  action.FinishComparison(action.player.InstanceOf(action.Pop(), classValue));
}

void OpCastToClass(ActionContext& action) {
  const ScriptValue value = action.Pop();
  action.Push(action.player.InstanceOf(value, action.Pop()) ? value : ScriptValue::Null());
}

void OpDeclareInterfaces(ActionContext& action) {
  Player& player = action.player;
  ScriptObject* classObject = action.Pop().ObjectOrNull();
  const uint32_t count = PopItemCount(action).value_or(0);
  ScriptObject* prototype = count > 0 ? PrototypeMemberOf(player, classObject).value.ObjectOrNull() : nullptr;
  RootedValueVector interfaces;
  if (!prototype || !interfaces.Resize(count)) return;
  for (uint32_t i = 0; i < count; ++i)
    interfaces.Set(i, PrototypeMemberOf(player, action.Pop().ObjectOrNull()).value);
  prototype->SetInterfaces(interfaces.Span());
}

void OpSetSuperclass(ActionContext& action) {
  Player& player = action.player;
  ScriptObject* superclass = action.PopObject();
  ScriptObject* subclass = action.PopObject();
  if (!superclass || !subclass) return;
  ScriptObject* prototype = player.NewObject();
  if (const MemberLookup inherited = PrototypeMemberOf(player, superclass))
    prototype->SetPrototype(inherited.value);
  prototype->SetMember(player.names.hiddenConstructor, ScriptValue::FromObject(superclass),
                       SlotFlags::DontEnum | SlotFlags::NeedsVersion6);
  subclass->SetMember(player.names.prototype, ScriptValue::FromObjectUnchecked(prototype),
                      SlotFlags::Internal);
}

void OpTypeName(ActionContext& action) { action.Push(action.player.TypeOfAtom(action.Pop())); }

}  // namespace

void AddObjectActions(ActionTable& table) {
  table.Set(ActionCode::MakeArray, OpMakeArray);
  table.Set(ActionCode::MakeObject, OpMakeObject);
  table.Set(ActionCode::InstanceOf, OpInstanceOf);
  table.Set(ActionCode::CastToClass, OpCastToClass);
  table.Set(ActionCode::DeclareInterfaces, OpDeclareInterfaces);
  table.Set(ActionCode::SetSuperclass, OpSetSuperclass);
  table.Set(ActionCode::TypeName, OpTypeName);
}

}  // namespace lirra
