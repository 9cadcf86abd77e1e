// The actions that read, write, delete and list the members of an object.
#include <unordered_set>

#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "render/display_object.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/actions/case_warnings.h"
#include "script/objects/function_object.h"
#include "script/objects/sandbox.h"

namespace lirra {
namespace {

void WarnOfMissingObject(ActionContext& action, ScriptValue member) {
  if (!action.Target() || !action.lastName.IsAtom()) return;
  action.player.Warn(WarningLevel::Minor, Warning::MemberOfMissingObject, action.lastName.ToCString(),
                     member.ToCString());
  action.lastName = member;
}

void OpGetMember(ActionContext& action) {
  Player& player = action.player;
  const ScriptValue name = action.PopName();
  ScriptObject* object = action.PopObject();
  if (!object) {
    WarnOfMissingObject(action, name);
    return action.Push(ScriptValue::Undefined());
  }
  const MemberLookup member = player.GetMemberForRules(*object, name, action.Version() >= 7, Resolve::Yes);
  if (!member && player.scopeMovie->caseSensitive && HasMemberInOtherCase(player, *object, name)) {
    player.Warn(WarningLevel::Minor, Warning::UndeclaredProperty, name.ToCString());
    player.Warn(WarningLevel::Minor, Warning::NameDiffersInCase);
  }
  action.Push(member.value);
}

void OpSetMember(ActionContext& action) {
  Player& player = action.player;
  const ScriptValue value = action.Pop();
  const ScriptValue name = action.PopName();
  ScriptObject* object = action.PopObject();
  if (!name.IsNonEmptyAtom()) return;
  if (!object) return WarnOfMissingObject(action, name);
  if (!player.bindings.IsEmpty() && player.ScrollThroughVariable(*object, name, value)) return;
  if (Timeline* clip = object->GetTimeline()) {
    if (const std::optional<ClipProperty> property = player.ClipPropertyIndex(name)) {
      return player.SetClipPropertyValue(clip, *property, value);
    }
  }

  if (FunctionObject* function = value.IsObject() ? value.AsObject()->AsFunction() : nullptr) {
    function->NoteStoredAs(name, *object);
  }
  object->PutMember(name, value);
}

void OpDeleteMember(ActionContext& action) {
  const ScriptValue name = action.PopName();
  if (ScriptObject* object = action.PopObject()) return action.PushBool(object->DeleteMember(name));
  const Timeline* target = action.Target() ? action.Target() : action.player.rootMovie;
  const bool triesVariable = target->movie && target->movie->ContentVersion() < 7;
  action.PushBool(triesVariable && action.player.DeleteVariable(action.Target(), name));
}

// The loop that follows pops the names, so it meets the members newest first and the child clips last.
void PushMemberNames(ActionContext& action, ScriptValue value) {
  Player& player = action.player;
  const ScriptObject* object = value.IsClipRef() ? player.ValueToObject(value) : value.ObjectOrNull();
  if (!object || !Sandbox::CanAccessObject(player, *object)) return;

  // Every name in the set is also on the stack, which keeps it alive.
  std::unordered_set<const ScriptString*> listed;
  const auto isNew = [&](ScriptString* name) {
    return listed.insert(player.scopeMovie->caseSensitive ? name : name->LowerTwin()).second;
  };
  const DisplayObject* clip = object->GetDisplayObject();
  for (const DisplayObject* child = clip ? clip->FirstChild() : nullptr; child;
       child = child->NextSibling()) {
    if (child->Name().IsAtom() && isNew(child->Name().AsString())) action.Push(child->Name());
  }
  for (int visited = 0; object; object = object->GetPrototype()) {
    if (++visited > kPrototypeWalkLimit) return player.ReportStackOverflow(DebugNotice::LookupLimit);
    const auto listSlots = [&](std::span<const PropertySlot> slots) {
      for (const PropertySlot& slot : slots) {
        if (!slot.IsEmpty() && !slot.Has(SlotFlags::DontEnum) && isNew(slot.name)) action.Push(slot.Name());
      }
    };
    listSlots(object->SlotsBeforeElements());
    for (size_t i = 0; i < object->Elements().size(); ++i) {
      const ScriptValue name = player.IntToAtom(static_cast<int32_t>(i));
      if (isNew(name.AsString())) action.Push(name);
    }
    listSlots(object->SlotsAfterElements());
  }
  action.NoteWork(action.stack.Size());
}

void OpEnumerateValue(ActionContext& action) {
  const ScriptValue value = action.Pop();
  action.Push(ScriptValue::Undefined());
  PushMemberNames(action, value);
}

void OpEnumerateVariable(ActionContext& action) {
  const ScriptValue name = action.PopName();
  action.Push(ScriptValue::Undefined());
  if (const VariableLookup variable = action.player.GetVariable(action.Target(), name)) {
    PushMemberNames(action, variable.value);
  } else if (!action.player.quiet) {
    action.player.Warn(WarningLevel::Minor, Warning::EnumerateMissingObject, name.ToCString());
  }
}

}  // namespace

void AddMemberActions(ActionTable& table) {
  table.Set(ActionCode::GetMember, OpGetMember);
  table.Set(ActionCode::SetMember, OpSetMember);
  table.Set(ActionCode::DeleteMember, OpDeleteMember);
  table.Set(ActionCode::EnumerateValue, OpEnumerateValue);
  table.Set(ActionCode::EnumerateVariable, OpEnumerateVariable);
}

}  // namespace lirra
