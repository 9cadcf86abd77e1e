// Owns every IoTask of the process and finds them by id. Tasks are notified and deleted outside the lock, and
// looked up again before each notification, since one task's callback may close or delete another.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/tasks/io_task.h"

namespace lirra {

class IoTaskRegistry {
 public:
  static constexpr int kCancelPatienceMs = 2000;

  // The queue carries what tasks Post. It is closed when the registry goes.
  explicit IoTaskRegistry(std::shared_ptr<EventQueue> events);
  // A task whose worker still runs is left to it.
  ~IoTaskRegistry();

  IoTask* FindLive(IoTaskId id) const;
  // Whether any live task waits for its worker.
  bool HasWorkOutstanding() const;
  // This also counts a task whose worker has ended, but whose last events are still to be delivered.
  bool HasLiveTasks() const;

  // Deletes the tasks that are both finished and detached.
  void PurgeFinished();
  void DetachAll();
  // Stops, fails and detaches the player's tasks and waits a bounded time for their workers.
  void CancelOwner(const Player* owner, int patienceMs = kCancelPatienceMs);
  // Fails the tasks that load into the movie.
  void NotifyMovieUnloaded(const Movie* movie);
  // The filter is asked under the lock.
  using Filter = std::function<bool(const IoTask&)>;
  void FailWhere(const Filter& filter);

 private:
  friend class IoTask;

  void Register(IoTask& task);
  void Unregister(const IoTask& task);
  IoTask* Find(IoTaskId id) const;
  std::vector<IoTaskId> Select(const Filter& filter) const;
  void ForEach(const Filter& filter, const std::function<void(IoTask&)>& action);

  const std::shared_ptr<EventQueue> events_;
  mutable std::mutex mutex_;
  std::map<IoTaskId, IoTask*, std::greater<>> tasks_;  // newest first
  IoTaskId lastId_ = 0;
};

}  // namespace lirra
