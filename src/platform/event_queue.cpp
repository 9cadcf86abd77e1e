#include "platform/event_queue.h"

#include <chrono>
#include <utility>

namespace lirra {

void EventQueue::Post(Event event) {
  const std::lock_guard lock(mutex_);
  if (closed_) return;
  events_.push_back(std::move(event));
  posted_.notify_one();
  if (wakeUp_ && !std::exchange(wakeUpSent_, true)) wakeUp_();
}

void EventQueue::SetWakeUp(std::function<void()> wakeUp) {
  const std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
  wakeUpSent_ = wakeUp_ && !events_.empty();
  if (wakeUpSent_) wakeUp_();
}

bool EventQueue::WaitForEvent(int milliseconds) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !events_.empty(); });
}

bool EventQueue::DeliverPending() {
  std::unique_lock lock(mutex_);
  wakeUpSent_ = false;
  const size_t due = events_.size();
  lock.unlock();

  // One at a time, so that a nested call carries on in order; no more than were due, so that a fast worker
  // cannot keep the player thread here.
  for (size_t i = 0; i < due; ++i) {
    const Event event = TakeNext();
    if (!event) break;
    event();
  }
  return due > 0;
}

EventQueue::Event EventQueue::TakeNext() {
  const std::lock_guard lock(mutex_);
  if (events_.empty()) return nullptr;
  Event event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void EventQueue::Close() {
  // Destroyed after the lock is released, since what an event holds may post as it goes.
  std::deque<Event> dropped;
  const std::lock_guard lock(mutex_);
  closed_ = true;
  wakeUp_ = nullptr;
  dropped.swap(events_);
}

}  // namespace lirra
