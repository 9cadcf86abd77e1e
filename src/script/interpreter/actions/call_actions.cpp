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
  CodeCache& cache = movie->codeCache;
  if (cache.lastFunctionAt == action.payloadStart) return *cache.lastFunction;
  RootedPtr<FunctionCode>& cached = cache.functions[action.payloadStart];
  if (!cached) cached = parse();
  cache.lastFunctionAt = action.payloadStart;
  cache.lastFunction = cached.Get();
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

void OpCallFrame(ActionContext& action) {
  Player& player = action.player;
  if (player.runFrames.Depth() >= player.limits.maxRecursion) {
    return player.ReportStackOverflow(DebugNotice::RecursionLimit);
  }
  const std::optional<FrameTarget> target = action.PopFrameTarget();
  if (!target) return;
  action.NoteWork(target->clip->Tags().Bytes().size());
  AppendFrameActions(*target->clip, target->frame, player.PushRunFrame().ownList);
  call_path::SwitchToPushedFrame(action);
}

}  // namespace

void AddCallActions(ActionTable& table) {
  table.Set(ActionCode::DefineFunction, OpDefineFunction<false>);
  table.Set(ActionCode::DefineFunctionEx, OpDefineFunction<true>);
  table.Set(ActionCode::CallFunction, call_path::OpCallByName<false>);
  table.Set(ActionCode::NewByName, call_path::OpCallByName<true>);
  table.Set(ActionCode::CallMethod, call_path::OpCallMethod<false>);
  table.Set(ActionCode::NewByMethod, call_path::OpCallMethod<true>);
  table.Set(ActionCode::CallFrame, OpCallFrame);
}

}  // namespace lirra
