// The pictures and data of a stream without a buffer time, which wait only for its sound to reach them. Any
// thread may call it.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "stream/media/media_queues.h"

namespace lirra {

class DirectQueue {
 public:
  static constexpr int64_t kEverythingDue = UINT32_MAX;

  // What a server sends beyond the limit on memory is dropped.
  void Push(MediaMessagePtr message) {
    const std::lock_guard lock(mutex_);
    if (!queues_.IsOverfull()) queues_.Push(std::move(message));
  }

  MediaMessagePtr Pop(MediaKind kind, int64_t clockMs) {
    const std::lock_guard lock(mutex_);
    return queues_.PopDue(kind, clockMs);
  }

  uint32_t QueuedTime() const {
    const std::lock_guard lock(mutex_);
    return queues_.QueuedTime();
  }

  void Clear() {
    const std::lock_guard lock(mutex_);
    queues_.Clear();
  }

 private:
  mutable std::mutex mutex_;
  MediaQueues queues_;
};

}  // namespace lirra
