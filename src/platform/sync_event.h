// A signal from one thread to another that resets itself: each Set lets one Wait through, now or later.
#pragma once

#include <condition_variable>
#include <mutex>

namespace lirra {

class SyncEvent {
 public:
  void Set();
  void Wait();
  // False when that many real milliseconds pass first.
  bool Wait(int milliseconds);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signaled_ = false;
};

}  // namespace lirra
