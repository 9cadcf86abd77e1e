#pragma once

// The thread on which scripts run while a debugger is attached.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

enum class WorkerReply { Resume = 0, SlowScript = 1, SecurityDialog = 2, PrintDialog = 3, HostCall = 4 };

class DebugWorker {
 public:
  explicit DebugWorker(Player& player);

  bool IsWorkerThread() const;
  bool IsBusy() const;
  // Has the worker call Player::InterpretActions, and waits until that ends or stops in the debugger.
  void Run(bool nested);
  void Resume();
  void Stop();
  int WaitForReply(WorkerReply code);
  void PostReply(int value, WorkerReply code);
};

}  // namespace lirra
