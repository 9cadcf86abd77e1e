#include "script/interpreter/interpreter.h"

#include <algorithm>
#include <utility>

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "script/interpreter/action_loop.h"
#include "script/interpreter/exceptions.h"
#include "script/objects/function_object.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

// The part of the code in which neither the innermost try block nor the innermost scope ends.
CodeRange QuietWindow(const TryHandler* handler, const ScopeNode* scope, int32_t codeEnd) {
  CodeRange window{0, codeEnd};
  const auto narrowTo = [&window](CodeRange range) {
    window = {std::max(window.start, range.start), std::min(window.end, range.end)};
  };
  if (handler) narrowTo(handler->Watched());
  if (scope && scope->HasRange()) narrowTo({scope->Start(), scope->End() + 1});
  return window;
}

}  // namespace

Movie* FindMovieForCode(const Player& player, const RunFrame& frame) {
  const auto holdsCode = [&frame](const Movie* movie) {
    return movie && movie->Buffer() == frame.code->buffer;
  };
  if (player.quiet) return nullptr;
  if (frame.function) return holdsCode(frame.function->movie) ? frame.function->movie.Get() : nullptr;
  if (holdsCode(player.scopeMovie)) return player.scopeMovie;
  for (Movie* chain : {player.rootMovie, player.libraryChain}) {
    for (Movie* movie = chain; movie; movie = movie->nextMovie) {
      if (holdsCode(movie)) return movie;
    }
  }
  return nullptr;
}

[[gnu::flatten]] bool Interpreter::RunFramesAbove(int depth) {
  Player& player = player_;
  RunFrameStack& frames = player.runFrames;
  floor_ = depth;
  while (frames.Depth() > depth && !player.abortScripts) {
    if (!frames.Top()->isCall) ScheduleActionLists();
    RunFrame* frame = frames.Top();
    // A frame that an interpreter has started on has run its code up to a call, or it runs a new block.
    const bool resumed = std::exchange(frame->claimed, true);
    if (!frame->code) {
      frame->list->IsEmpty() ? EndFrame(*frame, false) : StartBlock(*frame);
      if (frames.Top() != frame || !frame->code) continue;
    }
    if (!GoOnFrom(RunCode(*frame, resumed), depth)) return player.abortScripts;
  }
  return true;
}

// The frame of a function that native code has just pushed, the only one above `depth`, runs as
// RunFramesAbove would run it; when its code returns, its frame is ended at once.
[[gnu::flatten]] bool Interpreter::RunPushedCall(int depth) {
  Player& player = player_;
  RunFrame& frame = *player.runFrames.Top();
  if (!frame.IsFunctionFrame() || frame.claimed || !frame.code || player.abortScripts) return RunFramesAbove(depth);
  floor_ = depth;
  frame.claimed = true;
  const Flow flow = RunCode(frame, false);
  if (flow == Flow::Return && action_.frame == &frame) {
    EndCode(frame, true);
  } else if (!GoOnFrom(flow, depth)) {
    return player.abortScripts;
  }
  return player.runFrames.Depth() <= depth || player.abortScripts || RunFramesAbove(depth);
}

// A call into a function and the return to its caller go straight on to the other frame, as the head of
// RunFramesAbove's loop would, for as long as neither needs more than a function's code does. False when the
// run is to stop.
bool Interpreter::GoOnFrom(Flow flow, int depth) {
  Player& player = player_;
  RunFrameStack& frames = player.runFrames;
  for (;;) {
    // The action loop may have gone on to other frames itself.
    RunFrame* frame = action_.frame;
    if (flow == Flow::Stop) return false;
    if (flow == Flow::Suspend) {
      RunFrame& callee = *frames.Top();
      if (!callee.IsFunctionFrame() || callee.claimed || !callee.code || player.abortScripts) return true;
      callee.claimed = true;
      callee.callerResumes = ResumesAfterCall(action_, callee);
      flow = RunCode(callee, false);
      continue;
    }
    EndCode(*frame, flow == Flow::Return);
    if (frames.Depth() <= depth || player.abortScripts) return true;
    RunFrame& caller = *frames.Top();
    if (&caller == frame || !caller.IsFunctionFrame() || !caller.claimed || !caller.code) return true;
    flow = RunCode(caller, true);
  }
}

// Frames form a stack, so the list that is pushed last drains first.
[[gnu::noinline]] void Interpreter::ScheduleActionLists() {
  // An exception on its way to a handler must not be taken for another block's.
  if (player_.run.exception != ExceptionState::None) return;
  ActionLists& lists = player_.display->actions;
  const auto preferList = [this](ActionList& list) {
    if (list.IsEmpty()) return;
    RunFrame& frame = player_.PushRunFrame();
    frame.list = &list;
    frame.isCall = false;
  };
  if (player_.runFrames.Top()->list == &lists.normal) preferList(lists.priority);
  if (player_.runFrames.Top()->list != &lists.init) preferList(lists.init);
}

// A block without code is done with here; for any other the frame is made ready to run it.
[[gnu::noinline]] void Interpreter::StartBlock(RunFrame& frame) {
  frame.block = frame.list->TakeFront();
  frame.resumeWindow = {};
  const ActionBlock& block = *frame.block;
  frame.clip = block.timeline;
  frame.context = block.context;
  frame.targetIsSet = false;
  if (block.code && !block.IsCancelled()) {
    frame.code = &block.code;
    frame.position = block.code.offset;
    frame.limit = INT32_MAX;
    frame.stackBase = static_cast<uint32_t>(action_.stack.Size());
    return;
  }

  if (Timeline* clip = block.timeline) {
    AdoptMovieRules(frame);
    EnterContext(nullptr);
    if (block.event != ClipEvent::None) {
      CallEventHandler(*clip, block.event);
    } else if (frame.list == &player_.display->actions.priority) {
      player_.InitClipClasses(*clip);
    }
  }
  EndCode(frame, false);
}

void Interpreter::CallEventHandler(Timeline& clip, ClipEvent event) {
  ScriptObject& object = player_.EnsureScriptObject(clip);
  const ScriptValue name = player_.ClipEventName(event);
  if (IsBroadcastEvent(event)) {
    player_.Broadcast(object, name, {ScriptValue::FromObject(&object)});
  } else {
    player_.Invoke(CallRequest{.thisObject = &object, .name = name, .clip = &clip, .silent = true});
  }
}

void Interpreter::AdoptMovieRules(RunFrame& frame) {
  AdoptVersion(frame);
  // A function frame is never legacy; it starts as none.
  if (!frame.IsFunctionFrame()) frame.legacy = frame.version < 5;
}

void Interpreter::AdoptVersion(RunFrame& frame) { AdoptVersion(player_, frame); }

void Interpreter::AdoptVersion(Player& player, RunFrame& frame) {
  if (Movie* movie = frame.clip ? frame.clip->movie.Get() : nullptr) {
    player.scopeMovie = movie;
    frame.version = static_cast<uint8_t>(movie->ContentVersion());
  } else {
    frame.version = static_cast<uint8_t>(player.CurrentContentVersion());
  }
}

// The context stays entered from one frame to the next as long as both have the same.
void Interpreter::EnterContext(SecurityContext* context) {
  if (context == enteredContext_) return;
  enteredContext_ = context;
  security_.Release();
  security_.Enter(context);
}

[[gnu::noinline]] void Interpreter::BuildTimelineScope(RunFrame& frame) {
  ScriptObject* clipObject = frame.clip ? &player_.EnsureScriptObject(*frame.clip) : nullptr;
  ScriptObject* locals = frame.EnsureActivation(player_);
  if (frame.thisClip != frame.clip) {
    frame.thisClip = frame.clip;
    locals->SetMember(player_.names.thisName, ScriptValue::FromObject(clipObject), SlotFlags::DontEnum);
  }
  if (frame.scope) return;
  for (ScriptObject* object : {player_.GetGlobalObject(), clipObject, locals}) {
    frame.scope = ScopeChain::Push(player_.gc, object, frame.scope);
  }
}

// Whether the code of a function frame can start or go on with no more than a window of its actions, as far as
// the run is concerned.
bool Interpreter::GoesOnQuietly() const { return player_.run.IsQuietButForLoop(); }

void Interpreter::BeginCode(RunFrame& frame) {
  action_.frame = &frame;
  action_.skipCount = 0;
  AdoptMovieRules(frame);
  EnterContext(frame.context);
}

// The same for the frame of a function, which the action loop goes on in. The loop runs no action while any
// is to be passed over, so it leaves none.
void Interpreter::BeginFunctionCode(ActionContext& action, RunFrame& frame) {
  action.frame = &frame;
  AdoptVersion(action.player, frame);
  EnterContext(frame.context);
}

// Entered only where the abort flag was last seen clear, and nothing has run since that could set it. The
// frame that the code ends in is the action frame, which the action loop may have changed.
Flow Interpreter::RunCode(RunFrame& frame, bool resumed) {
  Player& player = player_;
  action_.frame = &frame;
  if (frame.IsCancelled()) return Flow::EndOfCode;
  BeginCode(frame);
  Flow flow;
  if (frame.IsFunctionFrame() && GoesOnQuietly()) [[likely]] {
    flow = resumed ? ResumeQuietly(frame) : StartQuietly(frame);
  } else {
    if (!frame.IsFunctionFrame()) BuildTimelineScope(frame);
    const bool debugging = player.debugger->IsActive();
    if (debugging) [[unlikely]] {
      player.run.codeMovie = FindMovieForCode(player, frame);
      if (frame.activation) player.debugger->SendTarget(frame.activation);
    }
    flow = resumed && ResumesInWindow(frame, debugging) ? RunInWindow(frame, frame.resumeWindow)
                                                        : RunNextActions(frame, true, debugging, !resumed);
  }
  while (flow == Flow::Continue || flow == Flow::Recheck) {
    if (flow == Flow::Continue && EndsAtCaller()) {
      flow = RunActionsInWindow(action_, ReturnToCaller(action_, false));
      continue;
    }
    flow = RunNextActions(*action_.frame, false, false, false);
  }
  return flow;
}

// What RunFramesAbove and RunCode would do for a function frame just pushed: the frame is claimed and its code
// starts, as StartQuietly starts it, in one window of the whole code.
bool Interpreter::EnterPushedFrame(ActionContext& action, CodeRange& window) {
  Player& player = action.player;
  RunFrame& callee = *player.runFrames.Top();
  // The frame of a call action is pushed afresh, unclaimed and with the function's code, which no block of
  // its own list stands in for; only that of a frame call is of another kind.
  if (!callee.IsFunctionFrame() || player.abortScripts || !player.run.IsQuiet() || callee.bodyCancelled ||
      (callee.scope && callee.scope->HasRange())) {
    return false;
  }
  const std::span<const uint8_t> bytes = callee.code->buffer->Bytes();
  const int32_t codeEnd = std::min(callee.limit, static_cast<int32_t>(bytes.size()));
  if (callee.position < 0 || callee.position >= codeEnd) return false;
  callee.claimed = true;
  callee.callerResumes = ResumesAfterCall(action, callee);
  BeginFunctionCode(action, callee);
  action.bytes = bytes;
  window = callee.resumeWindow = CodeRange{0, codeEnd};
  return true;
}

// Whether the action frame, which has just made the call that pushed `callee`, is the code of a function
// that can go on in the window in which it made the call, as ResumeQuietly lets it. Neither its position nor
// its window changes until it goes on, and it takes no block of its own meanwhile.
bool Interpreter::ResumesAfterCall(const ActionContext& action, const RunFrame& callee) const {
  const RunFrame& caller = *action.frame;
  return callee.Below() == &caller && caller.IsFunctionFrame() && !caller.block &&
         caller.resumeWindow.Contains(caller.position);
}

// The same for the return of a function with no try block, whose frame EndFrame would pop plainly, to a
// caller that goes on as ResumesAfterCall found it could when the call was made, unless its code was cut off
// since. Code that runs off its end is ended as EndCode ends it where it was not cut off and its frame has
// no blocks of its own to go on with.
bool Interpreter::ReturnsToCaller(const ActionContext& action, bool returned) const {
  const Player& player = action.player;
  const RunFrameStack& frames = player.runFrames;
  const RunFrame& frame = *action.frame;
  // Neither the last frame of this run nor one that is held.
  if (frames.Depth() - 1 <= floor_ || frames.Depth() - 1 <= player.run.held.frames || &frame != frames.Top() ||
      !frame.callerResumes || player.abortScripts || !player.run.IsQuiet() ||
      (!returned && (frame.IsCancelled() || !frame.list->IsEmpty()))) {
    return false;
  }
  return !frame.Below()->bodyCancelled;
}

// Whether the code of the action frame, a function with no try block, has run to its own end, which lies
// wholly in the bytes that have arrived, with its caller to go on with as ReturnsToCaller lets it.
[[gnu::noinline]] bool Interpreter::EndsAtCaller() const {
  const RunFrame& frame = *action_.frame;
  return frame.position >= frame.limit && frame.limit <= static_cast<int64_t>(action_.bytes.size()) &&
         frame.handlers.empty() && ReturnsToCaller(action_, false);
}

CodeRange Interpreter::ReturnToCaller(ActionContext& action, bool returned) {
  Player& player = action.player;
  RunFrame& frame = *action.frame;
  RunFrame& caller = *frame.Below();
  frame.code = nullptr;
  // What EndFrame does for it.
  if (frame.kind == FrameKind::Construct && returned) action.Pop();
  if (frame.kind == FrameKind::Call && !returned) action.Push(ScriptValue::Undefined());
  if (frame.countsInDepth) --player.run.depth;
  player.runFrames.Pop();
  // Code that ran off its end may have passed over its last actions one by one, with more still to pass.
  if (!returned) action.skipCount = 0;
  BeginFunctionCode(action, caller);
  action.bytes = caller.code->buffer->Bytes();
  return caller.resumeWindow;
}

// The first actions of a function's code, with nothing thrown, no debugger and no try block begun yet: what
// the first look between two actions would do then.
Flow Interpreter::StartQuietly(RunFrame& frame) {
  // A scope that ends somewhere is left to the full look.
  if (frame.scope && frame.scope->HasRange()) [[unlikely]]
    return RunNextActions(frame, true, false, true);
  action_.bytes = frame.code->buffer->Bytes();
  const int32_t codeEnd = std::min(frame.limit, static_cast<int32_t>(action_.bytes.size()));
  if (frame.position < 0 || frame.position >= codeEnd) return Flow::EndOfCode;
  return RunInWindow(frame, CodeRange{0, codeEnd});
}

// The same for code that goes on after a call it made.
Flow Interpreter::ResumeQuietly(RunFrame& frame) {
  if (!frame.resumeWindow.Contains(frame.position)) return RunNextActions(frame, true, false, false);
  action_.bytes = frame.code->buffer->Bytes();
  return RunActionsInWindow(action_, frame.resumeWindow);
}

// Does what has to be done between two actions, then runs as many as need none of it.
// On the first entry into the code nothing has been skipped yet, and the debugger is as the entry saw it. Only
// the code of a frame that an interpreter has started on can have begun a try block.
Flow Interpreter::RunNextActions(RunFrame& frame, bool first, bool debugging, bool unclaimed) {
  Player& player = player_;
  if (player.abortScripts) return Flow::Stop;
  bool guarded = !unclaimed && !frame.handlers.empty();
  if (guarded || player.run.exception != ExceptionState::None) [[unlikely]] {
    if (const Flow flow = FollowTryHandlers(action_); flow != Flow::Continue) return flow;
    guarded = !frame.handlers.empty();
  }
  ScopeNode* const scope = ScopeChain::DropExpired(frame.scope, frame.position);
  frame.scope = scope;

  action_.bytes = frame.code->buffer->Bytes();
  const int32_t codeEnd = std::min(frame.limit, static_cast<int32_t>(action_.bytes.size()));
  if (frame.position < 0 || frame.position >= codeEnd) return Flow::EndOfCode;

  const bool stepping = first ? debugging : player.debugger->IsActive();
  if (stepping && !StopForDebugger(frame)) return Flow::Stop;
  if (!first && action_.skipCount > 0) {
    --action_.skipCount;
    return SkipAction(action_);
  }
  if (stepping || player.run.oneActionAtATime) return RunInWindow(frame, CodeRange{});
  return RunInWindow(frame, QuietWindow(guarded ? &frame.handlers.back() : nullptr, scope, codeEnd));
}

// Back from a call with nothing thrown, the code is where the batch that made the call left it, so that no try
// block and no scope has ended: that batch's window still holds. Handlers and scopes belong to the frame, and
// each action that changes them ends its batch. A batch that ran one action at a time has an empty window.
bool Interpreter::ResumesInWindow(RunFrame& frame, bool debugging) {
  if (debugging || player_.abortScripts || player_.run.exception != ExceptionState::None ||
      player_.run.oneActionAtATime || !frame.resumeWindow.Contains(frame.position)) {
    return false;
  }
  action_.bytes = frame.code->buffer->Bytes();
  return true;
}

Flow Interpreter::RunInWindow(RunFrame& frame, CodeRange window) {
  frame.resumeWindow = window;
  return RunActionsInWindow(action_, window);
}

// False when the action is not to run.
bool Interpreter::StopForDebugger(RunFrame& frame) {
  ScriptRunState& run = player_.run;
  frame.debugOffset = frame.position;
  const bool mayStop = run.codeMovie && player_.debugWorker->IsWorkerThread() &&
                       !player_.debugger->InMembersDump() &&
                       ActionCode{action_.bytes[frame.position]} != ActionCode::End;
  if (!mayStop || !run.codeMovie->DebugStopCheck(frame.position, run.depth)) return true;
  return player_.WaitDebugWorker() && !player_.abortScripts;
}

void Interpreter::EndCode(RunFrame& frame, bool returned) {
  if (!frame.handlers.empty()) AbandonTryHandlers(player_, frame);
  // Code that was cut off in the middle of an expression must not leave its operands to its caller.
  if (!returned && frame.code && frame.IsCancelled()) action_.stack.Truncate(frame.stackBase);
  frame.code = nullptr;
  if (frame.IsFunctionFrame()) {
    if (returned || frame.list->IsEmpty()) EndFrame(frame, returned);
    return;
  }

  if (returned) action_.Pop();
  frame.scope = nullptr;
  frame.block.reset();
  if (player_.run.exception == ExceptionState::Throwing) ReportUncaughtException(player_);
  frame.activation = nullptr;
  frame.thisClip = frame.clip = nullptr;
}

void Interpreter::EndFrame(RunFrame& frame, bool returned) {
  // The value of a construction is the new object, which was pushed before the frame began.
  if (frame.kind == FrameKind::Construct && returned) action_.Pop();
  if (frame.kind == FrameKind::Call && !returned && player_.run.exception == ExceptionState::None) {
    action_.Push(ScriptValue::Undefined());
  }
  if (player_.debugger->IsActive()) [[unlikely]]
    player_.debugger->SendTarget(nullptr);
  // As PopRunFrames does for a frame that is neither held nor the last.
  RunFrameStack& frames = player_.runFrames;
  if (frames.Depth() > std::max(player_.run.held.frames, 0) + 1) {
    if (frames.Top()->countsInDepth) --player_.run.depth;
    frames.Pop();
  } else {
    player_.PopRunFrames(frames.Depth() - 1);
  }
}

}  // namespace lirra
