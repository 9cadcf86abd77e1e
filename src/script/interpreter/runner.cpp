// The entries through which scripts run, on the window thread or on the debug worker.
#include <utility>

#include "debugger/debug_worker.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "platform/machine_stack.h"
#include "player/display/display.h"
#include "player/player.h"
#include "script/interpreter/exceptions.h"
#include "script/interpreter/interpreter.h"
#include "script/interpreter/nesting_scope.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

bool BelongsOnDebugWorker(const Player& player) {
  if (!player.debugger->IsActive() && !player.run.debugRunPending) return false;
  // A script that began on this thread stays here, with all that it calls.
  if (player.run.depth > 0 && !player.waitingForScriptThread) return false;
  return !player.quiet && !player.debugWorker->IsWorkerThread() &&
         !player.settingsManager->IsPanelShowing() && !player.debugger->InMembersDump() &&
         player.debugWorker->Start();
}

// A debugger that has just connected gets to set its breakpoints first. False when the worker is to quit.
bool AwaitDebugger(Player& player) {
  if (!player.run.debugRunPending || !player.debugWorker->IsWorkerThread() ||
      player.debugger->InMembersDump() || player.quiet) {
    return true;
  }
  player.run.debugRunPending = false;
  return !player.debugger->HasPassword() || player.WaitDebugWorker();
}

void DiscardAbortedScripts(Player& player) {
  player.display->actions.Close();
  player.valueStack.Clear();
  ClearExceptions(player);
}

void FinishOutermostRun(Player& player, bool nested) {
  if (player.abortScripts) DiscardAbortedScripts(player);
  if (player.run.exception == ExceptionState::Throwing) ReportUncaughtException(player);
  if (!nested) {
    player.valueStack.Clear();
    ClearExceptions(player);
  }
  player.ReleaseNamedEntries();
  player.FinishPrintJob(true);
  player.display->RunPendingUnloads();
}

// The run itself. Both entries take it in line, for one of them is how native code calls a function value: a
// sort calls its compare function once for every pair that it compares. That one runs the frame on top.
template <bool kFramePushed>
[[gnu::always_inline]] inline void RunFramesOnThisThread(Player& player, bool nested) {
  const FpuControlGuard fpu;
  if (player.actionNesting >= NestingScope::kMostNestedRuns || IsMachineStackLow())
    player.ReportStackOverflow(DebugNotice::RecursionLimit);
  const NestingScope nesting(player);
  RunFrameStack& frames = player.runFrames;
  if (!kFramePushed && frames.IsEmpty()) {
    RunFrame& base = player.PushRunFrame();
    base.list = &player.display->actions.normal;
    base.isCall = false;
  }
  const int depthBelow = frames.Depth() - 1;
  ++player.run.depth;
  const bool finished = Interpreter(player).RunFramesAbove(depthBelow);
  --player.run.depth;
  // A run that finished has mostly popped its frames itself.
  if (frames.Depth() > depthBelow) player.PopRunFrames(depthBelow);
  if (finished && nesting.IsOutermost()) FinishOutermostRun(player, nested);
}

}  // namespace

void Player::RunActions(bool nested) {
  if (!BelongsOnDebugWorker(*this)) return InterpretActions(nested);
  // A worker that is stopped in the middle of a run will come to whatever has been queued since.
  if (!waitingForScriptThread.exchange(true)) debugWorker->Run(nested);
}

void Player::InterpretActions(bool nested) {
  if (!AwaitDebugger(*this)) return;
  if (abortScripts && actionNesting == 0) return DiscardAbortedScripts(*this);
  const bool hasWork = runFrames.IsEmpty() ? display->actions.HasRunnableBlocks() : !runFrames.Top()->claimed;
  if (!hasWork || !frame.rootMovieStarted || abortScripts || (actionNesting > 0 && !nested)) return;
  RunFramesHere(nested);
}

void Player::RunFramesHere(bool nested) { RunFramesOnThisThread<false>(*this, nested); }

bool Player::RunPushedFrame() {
  const int depthBelow = runFrames.Depth() - 1;
  const bool wasWaiting = waitingForScriptThread;
  if (debugger->IsActive() || run.debugRunPending) {
    RunActions(true);
  } else if (abortScripts) {
    // What RunActions comes to for a frame that was just pushed, when no debugger can be waiting.
    if (actionNesting == 0) DiscardAbortedScripts(*this);
  } else if (frame.rootMovieStarted && !runFrames.Top()->claimed) {
    RunFramesOnThisThread<true>(*this, true);
  }
  if (waitingForScriptThread && !wasWaiting) return false;
  if (runFrames.Depth() > depthBelow) PopRunFrames(depthBelow);
  return true;
}

void Player::ReportStackOverflow(DebugNotice limit) {
  if (abortScripts) return;
  debugger->SendNotice(limit);
  Warn(WarningLevel::Serious, Warning::StackOverflow);
  abortScripts = true;
}

void Player::Trace(std::string_view text) {
  WriteTrace(text);
  debugger->SendTrace(text);
}

bool Player::WaitDebugWorker() {
  InvalidateDirtyRects();
  return debugWorker->WaitForReply(WorkerReply::Resume) != 0;
}

void Player::ReleaseDebugWait() {
  run.debugRunPending = false;
  // A getter that the debugger runs has its frames above those of the stopped script.
  if (!debugger->InMembersDump()) debugWorker->PostReply(true, WorkerReply::Resume);
}

void Player::ServiceDeferredCalls() {
  for (const std::unique_ptr<DeferredCall>& call : std::exchange(run.deferredCalls, {})) call->Perform(*this);
}

}  // namespace lirra
