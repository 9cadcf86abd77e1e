#include "stream/media/stream_clock.h"

#include "platform/clock.h"

namespace lirra {

void StreamClock::Set(uint32_t timestamp) {
  const std::lock_guard lock(mutex_);
  soundLead_ = timestamp - Clock::Now31();
}

void StreamClock::Stop() {
  const std::lock_guard lock(mutex_);
  base_ = TimeAt(Clock::Now31());
  origin_.reset();
  soundLead_.reset();
}

uint32_t StreamClock::CurrentTime(uint32_t wallTime) {
  const std::lock_guard lock(mutex_);
  return TimeAt(wallTime);
}

uint32_t StreamClock::TimeAt(uint32_t wallTime) {
  if (soundLead_) return Clock::Now31() + *soundLead_;
  if (!base_) base_ = wallTime;
  if (!origin_) origin_ = wallTime;
  return wallTime + *base_ - *origin_;
}

}  // namespace lirra
