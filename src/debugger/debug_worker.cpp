#include "debugger/debug_worker.h"

#include <utility>

#include "debugger/debugger_client.h"
#include "debugger/link/protocol.h"
#include "foundation/numbers/fpu_control_guard.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/interpreter/movie_context_guard.h"

namespace lirra {
namespace {

// What scopes on a thread's stack have set in the player. Those of the two threads end in no common order, so
// each thread puts its own values back when its turn comes again.
class ThreadStateGuard {
 public:
  explicit ThreadStateGuard(Player& player)
      : player_(player),
        movies_(player),
        warnings_(player, player.security->warningsEnabled),
        prompt_(player, player.security->promptEnabled),
        current_(player.currentContext),
        caller_(player.callerContext) {}
  ~ThreadStateGuard() {
    player_.SetCurrentDomain(current_);
    player_.SetCurrentDomainRecord(caller_);
  }

 private:
  Player& player_;
  const MovieContextGuard movies_;
  const SecurityWarningScope warnings_;
  const SecurityPromptScope prompt_;
  SecurityContext* const current_;
  SecurityContext* const caller_;
};

}  // namespace

bool DebugWorker::Start() {
  if (!started_ && !stopped_) started_ = thread_.Start([this] { ThreadLoop(); });
  return started_;
}

void DebugWorker::Run(bool nested) { HandOver({Item::Kind::Run, nested}); }

void DebugWorker::PostReply(int value, WorkerReply code) {
  if (busy_ && !IsWorkerThread()) HandOver({Item::Kind::Reply, value, code});
}

void DebugWorker::Stop() {
  stopped_ = true;
  if (!started_) return;
  HandOver({Item::Kind::Quit});
  thread_.StopAndJoin();
  started_ = false;
}

void DebugWorker::HandOver(const Item& item) {
  const ThreadStateGuard state(player_);
  for (item_ = item;; item_ = {Item::Kind::Reply, 0, WorkerReply::HostCall}) {
    player_.gc.WhileParked([this] {
      PassTurn(true);
      AwaitTurn(false);
    });
    const std::function<void()>* call = std::exchange(windowCall_, nullptr);
    if (!call) return;
    (*call)();
  }
}

void DebugWorker::PassTurn(bool toWorker) {
  const std::lock_guard lock(mutex_);
  workersTurn_ = toWorker;
  turnChanged_.notify_one();
}

void DebugWorker::AwaitTurn(bool ofWorker) {
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [&] { return workersTurn_ == ofWorker; });
}

void DebugWorker::ThreadLoop() {
  for (bool quit = false; !quit; PassTurn(false)) {
    AwaitTurn(true);
    if (item_.kind == Item::Kind::Run) RunItem(item_.value != 0);
    quit = stopped_;
  }
}

void DebugWorker::RunItem(bool nested) {
  const FpuControlGuard fpu;
  busy_ = true;
  player_.InterpretActions(nested);
  if (std::exchange(outlivedCaller_, false)) {
    // Whoever asked for the run is no longer there to take its result and drop the frames below it.
    player_.valueStack.Clear();
    player_.PopRunFrames(0);
  }
  if (!player_.debugger->suspension.requested) player_.debugger->Continue();
  player_.ServiceDeferredCalls();
  outlivedCaller_ = false;
  player_.waitingForScriptThread = false;
  busy_ = false;
}

int DebugWorker::WaitForReply(WorkerReply code) {
  const ThreadStateGuard state(player_);
  outlivedCaller_ = outlivedCaller_ || code != WorkerReply::HostCall;
  while (!stopped_) {
    player_.run.held = {player_.runFrames.Depth(), player_.valueStack.Size()};
    player_.gc.WhileParked([this] {
      PassTurn(false);
      AwaitTurn(true);
    });
    player_.run.held = {};
    if (item_.kind != Item::Kind::Reply || item_.code != code) continue;
    if (code == WorkerReply::Resume) {
      // The time that the developer took is not the script's.
      player_.RestartScriptTime();
      player_.debugger->Send(DebugOutMessage::Continued);
    }
    return item_.value;
  }
  return 0;
}

void DebugWorker::CallOnWindowThread(const std::function<void()>& call) {
  if (stopped_) return;
  windowCall_ = &call;
  WaitForReply(WorkerReply::HostCall);
}

}  // namespace lirra
