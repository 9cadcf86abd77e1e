// The one way in which other threads reach the player: they post an event, and the player thread delivers the
// events in the order posted. Whatever an event concerns may be gone by then, so it names it by a serial id
// and looks that up on delivery. Workers share ownership of the queue, and so may outlive the player.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace lirra {

class EventQueue {
 public:
  // Any callable; what it holds is the event's data.
  using Event = std::function<void()>;

  // From any thread. A closed queue drops the event.
  void Post(Event event);

  // Lets a host with an event loop of its own sleep: `wakeUp` is told when DeliverPending has become due. It
  // runs on the posting thread with the queue locked, so it must only signal.
  void SetWakeUp(std::function<void()> wakeUp);
  // For a host without one: true as soon as an event waits, false after that many real milliseconds.
  bool WaitForEvent(int milliseconds);

  // On the player thread: delivers the events that were waiting when it was called, and says whether there
  // were any. An event may itself call this, as the loop of a modal dialog does.
  bool DeliverPending();
  // Drops the waiting events and all later ones.
  void Close();

 private:
  Event TakeNext();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Event> events_;
  std::function<void()> wakeUp_;
  bool wakeUpSent_ = false;
  bool closed_ = false;
};

}  // namespace lirra
