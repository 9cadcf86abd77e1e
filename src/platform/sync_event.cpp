#include "platform/sync_event.h"

#include <chrono>
#include <utility>

namespace lirra {

void SyncEvent::Set() {
  // Notifies under the lock: the waiter may destroy the event as soon as it is through.
  const std::lock_guard lock(mutex_);
  signaled_ = true;
  changed_.notify_one();
}

void SyncEvent::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return std::exchange(signaled_, false); });
}

bool SyncEvent::Wait(int milliseconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return std::exchange(signaled_, false); });
}

}  // namespace lirra
