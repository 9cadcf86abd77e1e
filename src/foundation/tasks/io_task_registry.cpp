#include "foundation/tasks/io_task_registry.h"

#include <utility>

#include "platform/clock.h"
#include "platform/event_queue.h"
#include "platform/worker_thread.h"

namespace lirra {

IoTaskRegistry::IoTaskRegistry(std::shared_ptr<EventQueue> events) : events_(std::move(events)) {}

IoTaskRegistry::~IoTaskRegistry() {
  events_->Close();
  DetachAll();
  PurgeFinished();
}

void IoTaskRegistry::Register(IoTask& task) {
  const std::lock_guard lock(mutex_);
  task.id_ = ++lastId_;
  tasks_.emplace(task.id_, &task);
}

void IoTaskRegistry::Unregister(const IoTask& task) {
  const std::lock_guard lock(mutex_);
  tasks_.erase(task.id_);
}

IoTask* IoTaskRegistry::Find(IoTaskId id) const {
  const std::lock_guard lock(mutex_);
  const auto entry = tasks_.find(id);
  return entry != tasks_.end() ? entry->second : nullptr;
}

IoTask* IoTaskRegistry::FindLive(IoTaskId id) const {
  IoTask* task = Find(id);
  return task && !task->IsDetached() ? task : nullptr;
}

std::vector<IoTaskId> IoTaskRegistry::Select(const Filter& filter) const {
  const std::lock_guard lock(mutex_);
  std::vector<IoTaskId> ids;
  for (const auto& [id, task] : tasks_) {
    if (filter(*task)) ids.push_back(id);
  }
  return ids;
}

void IoTaskRegistry::ForEach(const Filter& filter, const std::function<void(IoTask&)>& action) {
  for (const IoTaskId id : Select(filter)) {
    if (IoTask* task = Find(id); task && filter(*task)) action(*task);
  }
}

bool IoTaskRegistry::HasWorkOutstanding() const {
  return !Select([](const IoTask& task) { return !task.IsFinished() && !task.IsDetached(); }).empty();
}

bool IoTaskRegistry::HasLiveTasks() const {
  return !Select([](const IoTask& task) { return !task.IsDetached(); }).empty();
}

void IoTaskRegistry::PurgeFinished() {
  ForEach([](const IoTask& task) { return task.IsFinished() && task.IsDetached() && task.pins_ == 0; },
          [this](IoTask& task) {
            // First, so that a purge set off by its destructor does not meet it again.
            Unregister(task);
            delete &task;
          });
}

void IoTaskRegistry::DetachAll() {
  const std::lock_guard lock(mutex_);
  for (const auto& [id, task] : tasks_) task->Detach();
}

void IoTaskRegistry::CancelOwner(const Player* owner, int patienceMs) {
  constexpr int kPollMs = 2;
  const auto owned = [owner](const IoTask& task) { return task.Owner() == owner; };
  const auto working = [&](const IoTask& task) { return owned(task) && !task.IsFinished(); };

  ForEach(working, [](IoTask& task) { task.RequestStop(); });
  const int64_t deadline = Clock::SystemMs() + patienceMs;
  while (true) {
    ForEach([&](const IoTask& task) { return owned(task) && !task.IsDetached(); },
            [](IoTask& task) {
              const IoTask::Pin pin(task);
              task.OnFail();
              task.Detach();
            });
    if (Select(working).empty() || Clock::SystemMs() >= deadline) break;
    SleepMilliseconds(kPollMs);
  }
  PurgeFinished();
  ForEach(owned, [](IoTask& task) { task.owner_ = nullptr; });
}

void IoTaskRegistry::NotifyMovieUnloaded(const Movie* movie) {
  FailWhere([movie](const IoTask& task) { return task.Consumer() == movie; });
}

void IoTaskRegistry::FailWhere(const Filter& filter) {
  ForEach(filter, [](IoTask& task) {
    const IoTask::Pin pin(task);
    task.OnFail();
  });
}

}  // namespace lirra
