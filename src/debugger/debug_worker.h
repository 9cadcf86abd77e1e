// The thread on which scripts run while a debugger is attached, so that one can stop in the middle of an
// action while the window lives on.
//
// The two threads take turns, and only the one whose turn it is touches the player. The other one waits with
// its stack shown to the collector, and finds its security context and scope movie as it left them.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/worker_thread.h"

namespace lirra {

class Player;

// What the worker waits for.
enum class WorkerReply { Resume, SlowScript, SecurityDialog, PrintDialog, HostCall };

class DebugWorker {
 public:
  explicit DebugWorker(Player& player) : player_(player) {}

  bool IsWorkerThread() const { return started_ && thread_.IsCurrentThread(); }
  // In the middle of a run, which for the window thread means stopped in it.
  bool IsBusy() const { return busy_; }

  // ---- For the window thread ----

  // Starts the thread unless it runs. False when there is none to be had.
  bool Start();
  // Both return when the worker has ended its run or waits for a reply. It ignores one of another kind.
  void Run(bool nested);
  void PostReply(int value, WorkerReply code);
  // For good. The scripts of an unfinished run must have been aborted.
  void Stop();

  // ---- For the worker ----

  // 0 once it is being stopped.
  int WaitForReply(WorkerReply code);
  // The window thread does not return to its caller meanwhile.
  void CallOnWindowThread(const std::function<void()>& call);

 private:
  struct Item {
    enum class Kind { Run, Reply, Quit };

    Kind kind;
    int value = 0;
    WorkerReply code = WorkerReply::Resume;
  };

  void ThreadLoop();
  void RunItem(bool nested);
  void HandOver(const Item& item);
  void PassTurn(bool toWorker);
  void AwaitTurn(bool ofWorker);

  Player& player_;
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  bool workersTurn_ = false;  // The only field that the mutex guards; the rest go with the turn.
  Item item_{Item::Kind::Quit};
  const std::function<void()>* windowCall_ = nullptr;
  bool started_ = false;
  bool stopped_ = false;
  bool busy_ = false;
  bool outlivedCaller_ = false;  // The window thread has gone on since it asked for the run.
  WorkerThread thread_;
};

}  // namespace lirra
