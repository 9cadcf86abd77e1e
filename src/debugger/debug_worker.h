#pragma once

// The thread on which scripts run while a debugger is attached.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

enum class WorkerReply { SlowScript = 1, SecurityDialog = 2, PrintDialog = 3 };

class DebugWorker {
 public:
  explicit DebugWorker(Player& player);

  bool IsWorkerThread() const;
  bool IsBusy() const;
  void Resume();
  void Stop();
  int WaitForReply(WorkerReply code);
  void PostReply(int value, WorkerReply code);
};

}  // namespace lirra
