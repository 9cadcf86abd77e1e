// The actions that name a variable, which is looked for along the scope chain of the current target.
#include "debugger/debugger_client.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/actions/case_warnings.h"
#include "script/lookup/variable_reading.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

[[gnu::noinline]] bool IsClosedToRunningCode(Player& player, const Timeline* target) {
  const SecurityWarningScope silence(player, false);
  return !Sandbox::CanAccessMovie(player, target);
}

// Timeline code can be pointed at a clip of another domain with the set-target actions. In line in each variable
// action, since the target is nearly always open.
[[gnu::always_inline]] inline bool IsClosed(const ActionContext& action, const Timeline* target) {
  const ScriptObject* object = target ? target->scriptObject.Get() : nullptr;
  if (!object || Sandbox::IsInCurrentDomain(action.player, *object) || action.frame->HasLocals()) [[likely]]
    return false;
  return IsClosedToRunningCode(action.player, target);
}

[[gnu::always_inline]] inline bool TargetIsClosed(const ActionContext& action) {
  return IsClosed(action, action.Target());
}

// The way back out of a closed clip stays open.
VariableLookup GetVariableOfClosedTarget(Player& player, Timeline& target, ScriptValue name) {
  if (!ScriptValue::NamesEqual(name, player.names.parent, false)) {
    const SecurityWarningScope silence(player, false);
    return player.GetVariable(&target, name, Resolve::Yes);
  }
  Timeline* parent = player.ParentOf(target);
  return {{.value = ScriptValue::FromObject(parent ? &player.EnsureScriptObject(*parent) : nullptr),
           .found = true}};
}

void WarnOfMissingVariable(Player& player, Timeline* target, ScriptValue name) {
  player.Warn(WarningLevel::Minor, Warning::UndeclaredVariable, name.ToCString());
  if (player.scopeMovie->caseSensitive && HasVariableInOtherCase(player, target, name)) {
    player.Warn(WarningLevel::Minor, Warning::NameDiffersInCase);
  }
}

// What a read of a variable does after the lookup, when the variable is missing or the debugger is told of it.
// Only what the lookup found is passed, so that the common path keeps the rest of the answer out of memory.
[[gnu::noinline]] void FinishReading(ActionContext& action, ScriptValue name, ScriptValue value, bool found,
                                     ScriptObject* owner) {
  Player& player = action.player;
  if (!found && !player.quiet) WarnOfMissingVariable(player, action.Target(), name);
  action.lastName = name;
  if (owner && player.debugger->IsActive()) [[unlikely]]
    player.debugger->CheckWatch(value, *owner, name, owner->FindSlot(name), WatchAccess::Read);
  action.Push(value);
}

[[gnu::noinline]] void GetVariableOfClosedTarget(ActionContext& action, Timeline& target, ScriptValue name) {
  const VariableLookup variable = GetVariableOfClosedTarget(action.player, target, name);
  FinishReading(action, name, variable.value, variable.found, variable.owner);
}

// The read once the name is an atom. `kOfAction`: the atom as the action found it, whose chain may begin with
// the locals of a call.
template <bool kOfAction>
[[gnu::always_inline]] inline void ReadVariable(ActionContext& action, ScriptValue name) {
  Player& player = action.player;
  Timeline* const target = action.Target();
  if (IsClosed(action, target)) [[unlikely]]
    return GetVariableOfClosedTarget(action, *target, name);
  const VariableLookup variable = variables::Get<kOfAction>(player, target, name, Resolve::Yes);
  if (!variable || (variable.owner && player.debugger->IsActive())) [[unlikely]]
    return FinishReading(action, name, variable.value, variable.found, variable.owner);
  action.lastName = name;
  action.Push(variable.value);
}

[[gnu::noinline]] void ReadVariableOfOtherName(ActionContext& action, ScriptValue name) {
  ReadVariable<false>(action, action.player.AsNameAtom(name));
}

void OpGetVariable(ActionContext& action) {
  const ScriptValue name = action.Pop();
  // Names come as atoms nearly always.
  if (name.Tag() != ValueTag::Atom) [[unlikely]]
    return ReadVariableOfOtherName(action, name);
  ReadVariable<true>(action, name);
}

void SetVariableOfClosedTarget(Player& player, Timeline* target, ScriptValue name, ScriptValue value) {
  const SecurityWarningScope report(player, true);
  if (const std::optional<ClipProperty> property = player.ClipPropertyIndex(name)) {
    player.SetClipPropertyValue(target, *property, value);
  } else if (player.SplitVariablePath(name) != std::string_view::npos) {
    player.SetVariable(target, name, value);
  } else {
    Sandbox::CanAccessMovie(player, target);
  }
}

void OpSetVariable(ActionContext& action) {
  const ScriptValue value = action.Pop();
  const ScriptValue name = action.PopName();
  if (TargetIsClosed(action)) return SetVariableOfClosedTarget(action.player, action.Target(), name, value);
  action.player.SetVariable(action.Target(), name, value);
}

// Without a target the variable goes to the main timeline, which makes a check of its own.
bool MayDeclareOnTarget(const ActionContext& action) {
  return !action.Target() || Sandbox::CanAccessMovie(action.player, action.Target());
}

void OpDefineLocalValue(ActionContext& action) {
  const ScriptValue value = action.Pop();
  const ScriptValue name = action.PopName();
  if (action.frame->HasLocals()) {
    if (ScriptObject* locals = action.frame->activation)
      locals->SetMember(name, value, SlotFlags::DontDelete);
  } else if (MayDeclareOnTarget(action)) {
    action.player.SetVariable(action.Target(), name, value);
  }
}

void OpDeclareLocal(ActionContext& action) {
  Player& player = action.player;
  const ScriptValue name = action.PopName();
  if (action.frame->HasLocals()) {
    ScriptObject* locals = action.frame->activation;
    if (locals && !locals->FindSlot(name))
      locals->SetMember(name, ScriptValue::Undefined(), SlotFlags::DontDelete);
  } else if (MayDeclareOnTarget(action) && !player.GetVariable(action.Target(), name)) {
    player.SetVariable(action.Target(), name, ScriptValue::Undefined());
  }
}

void OpDeleteVariable(ActionContext& action) {
  const ScriptValue name = action.PopName();
  action.PushBool(action.player.DeleteVariable(action.Target(), name));
}

}  // namespace

void AddVariableActions(ActionTable& table) {
  table.Set(ActionCode::GetVariable, OpGetVariable);
  table.Set(ActionCode::SetVariable, OpSetVariable);
  table.Set(ActionCode::DefineLocalValue, OpDefineLocalValue);
  table.Set(ActionCode::DeclareLocal, OpDeclareLocal);
  table.Set(ActionCode::DeleteVariable, OpDeleteVariable);
}

}  // namespace lirra
