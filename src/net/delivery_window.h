// Keeps a worker from getting far ahead of the player thread, so that a fast peer fills the network's buffers
// and not the event queue.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lirra {

class DeliveryWindow {
 public:
  // On the worker, before it posts so many bytes. Waits for room; false once the window is shut.
  bool Reserve(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return shut_ || outstanding_ < kSize; });
    outstanding_ += count + kEventCost;
    return !shut_;
  }

  // When they have been delivered.
  void Return(size_t count) {
    const std::lock_guard lock(mutex_);
    outstanding_ -= count + kEventCost;
    changed_.notify_one();
  }

  void Shut() {
    const std::lock_guard lock(mutex_);
    shut_ = true;
    changed_.notify_one();
  }

 private:
  static constexpr size_t kSize = 1 << 20;
  static constexpr size_t kEventCost = 256;  // So that a trickle of single bytes fills the window too.

  std::mutex mutex_;
  std::condition_variable changed_;
  size_t outstanding_ = 0;
  bool shut_ = false;
};

}  // namespace lirra
