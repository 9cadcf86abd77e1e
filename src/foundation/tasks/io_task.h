// Work that ends outside the control of scripts: a load, a socket, a transfer. A task is made with `new` and
// from then on belongs to its registry, which deletes it once it is both finished (no worker uses it) and
// detached (the player is done with it). Everyone else keeps its id, which fails cleanly once it has gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace lirra {

class EventQueue;
class IoTaskRegistry;
class Movie;
class Player;

using IoTaskId = uint32_t;

class IoTask {
 public:
  // Keeps a task from being deleted while it is at work on the player thread: a callback may detach it and
  // then run a script that starts another load, which purges.
  class Pin {
   public:
    explicit Pin(IoTask& task) : task_(task) { ++task_.pins_; }
    ~Pin() { --task_.pins_; }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

   private:
    IoTask& task_;
  };

  IoTask(IoTaskRegistry& registry, Player* owner);
  virtual ~IoTask();
  IoTask(const IoTask&) = delete;
  IoTask& operator=(const IoTask&) = delete;

  // Never 0 and never reused.
  IoTaskId Id() const { return id_; }
  // Null once the player has gone, which a task with a slow worker can live to see.
  Player* Owner() const { return owner_; }

  bool IsFinished() const { return finished_; }
  // Cleared before a worker starts. Setting it must be the worker's last use of the task.
  void SetFinished(bool finished) { finished_ = finished; }
  // Workers poll this as their signal to give up.
  bool IsDetached() const { return detached_; }
  void Detach() { detached_ = true; }

  // From any thread: runs `deliver` later on the player thread, unless the task is detached by then. It may
  // therefore capture the task.
  void Post(std::function<void()> deliver);

  // The movie that this task loads into, if any.
  virtual Movie* Consumer() const { return nullptr; }
  // Ends the work as failed, because its movie or its player is going away.
  virtual void OnFail() {}
  // Asks a worker to end soon; must not block.
  virtual void RequestStop() {}

 private:
  friend class IoTaskRegistry;

  IoTaskRegistry& registry_;
  const std::shared_ptr<EventQueue> events_;
  std::atomic<Player*> owner_;
  std::atomic<bool> finished_ = true;
  std::atomic<bool> detached_ = false;
  IoTaskId id_ = 0;
  int pins_ = 0;
};

}  // namespace lirra
