// The process's one spare thread for post filtering. It is started by the first job and joined at exit.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "platform/sync_event.h"

namespace lirra {

class DeblockWorker {
 public:
  using Job = std::function<void()>;

  // Returns when both are done: side by side, if there is a second processor.
  static void RunBoth(const Job& first, const Job& second);

 private:
  DeblockWorker();
  ~DeblockWorker();

  std::mutex inUse_;
  SyncEvent start_;
  SyncEvent done_;
  const Job* job_ = nullptr;  // Null at a start ends the thread.
  std::thread thread_;
};

}  // namespace lirra
