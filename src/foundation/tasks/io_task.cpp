#include "foundation/tasks/io_task.h"

#include <utility>

#include "foundation/tasks/io_task_registry.h"
#include "platform/event_queue.h"

namespace lirra {

IoTask::IoTask(IoTaskRegistry& registry, Player* owner)
    : registry_(registry), events_(registry.events_), owner_(owner) {
  registry.Register(*this);
}

IoTask::~IoTask() { registry_.Unregister(*this); }

void IoTask::Post(std::function<void()> deliver) {
  // The registry closes the queue when it goes, so an event that is delivered finds it alive.
  events_->Post([registry = &registry_, id = id_, deliver = std::move(deliver)] {
    IoTask* task = registry->FindLive(id);
    if (!task) return;
    const Pin pin(*task);
    deliver();
  });
}

}  // namespace lirra
