// The actions that move values about and steer the code, in the general form that the inner loop falls back
// on.
#include "debugger/debugger_client.h"
#include "player/movie/movie.h"
#include "script/interpreter/action_context.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/code_cache.h"
#include "script/interpreter/exceptions.h"
#include "script/interpreter/interpreter.h"
#include "script/objects/constant_table.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

void OpSwapTop(ActionContext& action) {
  const ScriptValue b = action.Pop();
  const ScriptValue a = action.Pop();
  action.Push(b);
  action.Push(a);
}

void OpCopyToRegister(ActionContext& action) {
  action.StoreRegister(action.Payload().ReadU8(), action.stack.Peek());
}

void OpJump(ActionContext& action) { action.frame->position += action.Payload().ReadS16(); }

void OpBranchIfTrue(ActionContext& action) {
  if (action.PopBool()) OpJump(action);
}

void OpSetConstantTable(ActionContext& action) {
  const auto operand = action.bytes.subspan(action.payloadStart, action.PayloadLength());
  Movie* movie = FindMovieForCode(action.player, *action.frame);
  // A table that claims more names than it has bytes would let a small file pin a great deal of memory.
  if (!movie || ByteReader(operand).ReadU16() > operand.size()) {
    action.frame->constants = ConstantTable::Create(action.player, operand);
    return action.player.run.CheckTimeNext();
  }
  RootedPtr<ConstantTable>& cached = movie->codeCache.constantTables[action.payloadStart];
  if (!cached) cached = ConstantTable::Create(action.player, operand);
  action.frame->constants = movie->codeCache.currentConstants = cached;
}

void OpWithScope(ActionContext& action) {
  RunFrame& frame = *action.frame;
  const int32_t blockEnd = frame.position + action.Payload().ReadU16();
  ScriptObject* object = action.PopObject();
  action.flow = Flow::Recheck;
  if (object && frame.scope && !ScopeChain::IsFull(frame.scope)) {
    frame.scope = ScopeChain::Push(action.player.gc, object, frame.scope, frame.position, blockEnd);
    return;
  }
  action.player.debugger->SendNotice(DebugNotice::WithRefused);
  frame.position = blockEnd;
}

void OpDebuggerBreak(ActionContext& action) {
  action.player.debugger->RequestSuspend(SuspendReason::BreakAction);
}

}  // namespace

void AddFlowActions(ActionTable& table) {
  table.Set(ActionCode::DuplicateTop, [](ActionContext& action) { action.Push(action.stack.Peek()); });
  table.Set(ActionCode::SwapTop, OpSwapTop);
  table.Set(ActionCode::CopyToRegister, OpCopyToRegister);
  table.Set(ActionCode::SetConstantTable, OpSetConstantTable);
  table.Set(ActionCode::Jump, OpJump);
  table.Set(ActionCode::BranchIfTrue, OpBranchIfTrue);
  table.Set(ActionCode::WithScope, OpWithScope);
  table.Set(ActionCode::Try, OpTry);
  table.Set(ActionCode::Throw, OpThrow);
  table.Set(ActionCode::Return, OpReturn);
  table.Set(ActionCode::DebuggerBreak, OpDebuggerBreak);
}

}  // namespace lirra
