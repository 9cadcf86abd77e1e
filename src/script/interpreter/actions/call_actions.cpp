// The actions that define functions and call them.
#include <algorithm>

#include "debugger/debugger_client.h"
#include "player/actions/frame_actions.h"
#include "player/movie/movie.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/calls/call_path.h"
#include "script/interpreter/interpreter.h"
#include "script/objects/function_code.h"
#include "script/objects/function_object.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

const FunctionCode& ReadDefinition(ActionContext& action, Movie* movie, bool extended) {
  const auto parse = [&] {
    const BufferRef payload{action.frame->code->buffer, action.payloadStart, action.frame->position};
    return FunctionCode::Parse(action.player, payload, extended);
  };
  if (!movie) return *parse();
  RootedPtr<FunctionCode>& cached = movie->codeCache.functions[action.payloadStart];
  if (!cached) cached = parse();
  return *cached;
}

template <bool kExtended>
void OpDefineFunction(ActionContext& action) {
  Player& player = action.player;
  RunFrame& frame = *action.frame;
  Movie* movie = FindMovieForCode(player, frame);
  const FunctionCode& code = ReadDefinition(action, movie, kExtended);
  frame.position = std::max(frame.position, code.body.end);

  FunctionObject* function = player.NewFunctionObject(code);
  function->scope = frame.scope;
  function->constants = frame.constants;
  function->definingClip = frame.clip;
  function->movie = movie;

  const ScriptValue value = ScriptValue::FromObjectUnchecked(function);
  if (!code.name->IsNonEmptyAtom()) return action.Push(value);
  function->OwnExt().name = code.name;
  if (action.Version() < 6 || !frame.HasLocals() || player.libraryRunDepth > 0) {
    player.SetVariable(action.Target(), code.name, value);
  } else if (frame.activation) {
    frame.activation->SetMember(code.name, value, SlotFlags::DontDelete);
  }
}

void SwitchToPushedFrame(ActionContext& action) {
  action.player.runFrames.Top()->countsInDepth = true;
  ++action.player.run.depth;
  action.flow = Flow::Suspend;
}

// Each call action takes a call made for the requests that it makes: no function value is given, and it
// constructs or not.
template <call_path::Site kSite>
[[gnu::always_inline]] inline void StartCall(ActionContext& action, ScriptObject* thisObject,
                                             ScriptValue name, Timeline* clip, int argumentCount) {
  if (call_path::CallFromAction<kSite>(action.player, thisObject, name, clip, argumentCount)) {
    SwitchToPushedFrame(action);
  } else if (action.frame->IsCancelled()) {
    action.flow = Flow::EndOfCode;
  }
}

template <bool kConstruct>
void OpCallByName(ActionContext& action) {
  const ScriptValue name = action.PopName();
  const int32_t argumentCount = action.PopInt32();
  constexpr call_path::Site kByName{.givesFunction = false, .givesThis = false, .mayConstruct = kConstruct};
  StartCall<kByName>(action, nullptr, name, action.Target(), argumentCount);
}

template <bool kConstruct>
void OpCallMethod(ActionContext& action) {
  const ScriptValue nameValue = action.Pop();
  ScriptObject* object = action.PopObject();
  const int32_t argumentCount = action.PopInt32();
  if (!object) {
    action.stack.Drop(std::max(argumentCount, 0));
    return action.Push(ScriptValue::Undefined());
  }
  // Without a name the object itself is called.
  const ScriptValue name = nameValue.IsUndefined() ? nameValue : action.player.AsNameAtom(nameValue);
  Timeline* clip = object->GetTimeline();
  constexpr call_path::Site kOnObject{.givesFunction = false, .mayConstruct = kConstruct};
  StartCall<kOnObject>(action, object, name, clip ? clip : action.Target(), argumentCount);
}

void OpCallFrame(ActionContext& action) {
  Player& player = action.player;
  if (player.runFrames.Depth() >= player.limits.maxRecursion) {
    return player.ReportStackOverflow(DebugNotice::RecursionLimit);
  }
  const std::optional<FrameTarget> target = action.PopFrameTarget();
  if (!target) return;
  action.NoteWork(target->clip->Tags().Bytes().size());
  AppendFrameActions(*target->clip, target->frame, player.PushRunFrame().ownList);
  SwitchToPushedFrame(action);
}

}  // namespace

void AddCallActions(ActionTable& table) {
  table.Set(ActionCode::DefineFunction, OpDefineFunction<false>);
  table.Set(ActionCode::DefineFunctionEx, OpDefineFunction<true>);
  table.Set(ActionCode::CallFunction, OpCallByName<false>);
  table.Set(ActionCode::NewByName, OpCallByName<true>);
  table.Set(ActionCode::CallMethod, OpCallMethod<false>);
  table.Set(ActionCode::NewByMethod, OpCallMethod<true>);
  table.Set(ActionCode::CallFrame, OpCallFrame);
}

}  // namespace lirra
