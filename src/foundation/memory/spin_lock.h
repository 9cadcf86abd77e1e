// A lock for sections of a few instructions. A waiter gives up its time slice instead of burning it.
#pragma once

#include <sched.h>

#include <atomic>

namespace lirra {

class SpinLock {
 public:
  class Guard {
   public:
    explicit Guard(SpinLock& lock) : lock_(lock) {
      while (lock_.held_.exchange(true, std::memory_order_acquire)) sched_yield();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { lock_.held_.store(false, std::memory_order_release); }

   private:
    SpinLock& lock_;
  };

 private:
  std::atomic<bool> held_{false};
};

}  // namespace lirra
