#include "script/interpreter/exceptions.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "script/objects/scope_chain.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// A throw out of a finally block replaces whatever that block had interrupted.
void AbandonFinallyBlock(Player& player, const TryHandler& handler) {
  if (handler.suspended == ExceptionState::Returning) player.valueStack.Truncate(handler.stackHeight);
  if (handler.suspended != ExceptionState::Throwing) return;
  const ScriptValue thrown = player.exceptionStack.Pop();
  player.exceptionStack.Pop();
  player.exceptionStack.Push(thrown);
}

void EnterCatchBlock(ActionContext& action) {
  Player& player = action.player;
  RunFrame& frame = *action.frame;
  TryHandler& handler = frame.handlers.back();
  const CodeRange block = *std::exchange(handler.catchBlock, std::nullopt);
  player.run.exception = ExceptionState::None;
  action.stack.Truncate(handler.stackHeight);

  const ScriptValue thrown = player.exceptionStack.Pop();
  ScriptObject* scope = player.NewObject();
  if (handler.catchRegister) {
    action.StoreRegister(*handler.catchRegister, thrown);
  } else {
    scope->SetMemberByName(handler.catchName, thrown);
  }
  frame.position = block.start;
  // The scopes of the try block end here, even though this one now lies in front of them.
  frame.scope = ScopeChain::DropExpired(frame.scope, block.start + 1);
  frame.scope = ScopeChain::Push(player.gc, scope, frame.scope, block.start, block.end);

  handler.guarded = block;
  if (!handler.finallyBlock) frame.handlers.pop_back();
}

void EnterFinallyBlock(ActionContext& action) {
  TryHandler& handler = action.frame->handlers.back();
  handler.inFinally = true;
  handler.suspended = std::exchange(action.player.run.exception, ExceptionState::None);
  const ScriptValue returned = action.stack.Peek();
  action.stack.Truncate(handler.stackHeight);
  if (handler.suspended == ExceptionState::Returning) action.Push(returned);
  action.frame->position = handler.finallyBlock->start;
}

}  // namespace

void OpTry(ActionContext& action) {
  ByteReader payload = action.Payload();
  const uint8_t flags = payload.ReadU8();
  const auto nextBlock = [&payload](int32_t start) { return CodeRange{start, start + payload.ReadU16()}; };

  TryHandler handler;
  handler.guarded = nextBlock(action.frame->position);
  const CodeRange catchBlock = nextBlock(handler.guarded.end);
  if (flags & TryFlag::kHasCatch) handler.catchBlock = catchBlock;
  const CodeRange finallyBlock = nextBlock(handler.catchBlock.value_or(handler.guarded).end);
  if ((flags & TryFlag::kHasFinally) && finallyBlock.end > finallyBlock.start)
    handler.finallyBlock = finallyBlock;
  if (flags & TryFlag::kCatchInRegister) {
    handler.catchRegister = payload.ReadU8();
  } else {
    handler.catchName = payload.ReadCString();
  }
  handler.stackHeight = static_cast<uint32_t>(action.stack.Size());

  if (handler.catchBlock || handler.finallyBlock) action.frame->handlers.push_back(handler);
  action.flow = Flow::Recheck;
}

void OpThrow(ActionContext& action) {
  Player& player = action.player;
  player.exceptionStack.Push(action.Pop());
  player.run.exception = ExceptionState::Throwing;
  player.debugger->SendNotice(DebugNotice::Exception);
}

void OpReturn(ActionContext& action) {
  if (action.frame->handlers.empty()) {
    action.flow = Flow::Return;
  } else {
    action.player.run.exception = ExceptionState::Returning;
  }
}

[[gnu::noinline]] Flow FollowTryHandlers(ActionContext& action) {
  ExceptionState& state = action.player.run.exception;
  std::vector<TryHandler>& handlers = action.frame->handlers;
  while (!handlers.empty()) {
    const TryHandler& handler = handlers.back();
    if (state == ExceptionState::None) {
      if (handler.Watched().Contains(action.frame->position)) return Flow::Continue;
      state = handler.suspended;
      handlers.pop_back();
    } else if (handler.inFinally) {
      // A return in a finally block leaves the function at once.
      if (state == ExceptionState::Returning) break;
      AbandonFinallyBlock(action.player, handler);
      handlers.pop_back();
    } else if (state == ExceptionState::Throwing && handler.catchBlock) {
      EnterCatchBlock(action);
    } else if (handler.finallyBlock) {
      EnterFinallyBlock(action);
    } else {
      handlers.pop_back();
    }
  }

  if (state == ExceptionState::None) return Flow::Continue;
  if (state == ExceptionState::Throwing) return Flow::EndOfCode;
  state = ExceptionState::None;
  return Flow::Return;
}

void AbandonTryHandlers(Player& player, RunFrame& frame) {
  for (const TryHandler& handler : frame.handlers) {
    if (handler.suspended != ExceptionState::Throwing) continue;
    player.run.exception == ExceptionState::Throwing ? AbandonFinallyBlock(player, handler)
                                                     : player.exceptionStack.Drop(1);
  }
  frame.handlers.clear();
}

void ReportUncaughtException(Player& player) {
  player.run.exception = ExceptionState::None;
  const std::string text = player.ValueToText(player.exceptionStack.Pop());
  // Should the value's toString have thrown as well, that exception has nowhere to go either.
  if (std::exchange(player.run.exception, ExceptionState::None) == ExceptionState::Throwing) {
    player.exceptionStack.Drop(1);
  }
  player.debugger->SendTrace(text);
  player.Warn(WarningLevel::Serious, Warning::UncaughtException, text);
}

void ClearExceptions(Player& player) {
  player.run.exception = ExceptionState::None;
  player.exceptionStack.Clear();
}

}  // namespace lirra
