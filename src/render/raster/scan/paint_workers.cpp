#include "render/raster/scan/paint_workers.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace lirra {

int PaintWorkers::Available() {
  static const int available = [] {
    if (const char* setting = std::getenv("LIRRA_RASTER_THREADS"); setting && *setting) {
      return std::clamp(std::atoi(setting), 1, kMostThreads);
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
  }();
  return available;
}

PaintWorkers& PaintWorkers::Shared() {
  static PaintWorkers workers;
  return workers;
}

PaintWorkers::~PaintWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool PaintWorkers::Run(int helpers, const std::function<void()>& job, const std::function<void()>& own) {
  PaintWorkers& workers = Shared();
  const std::unique_lock inUse(workers.inUse_, std::try_to_lock);
  if (!inUse.owns_lock()) return false;
  helpers = workers.StartUpTo(std::min(helpers, Available() - 1));
  {
    const std::lock_guard lock(workers.mutex_);
    workers.job_ = &job;
    workers.openSlots_ = helpers;
  }
  workers.wake_.notify_all();
  own();
  std::unique_lock lock(workers.mutex_);
  workers.openSlots_ = 0;
  workers.job_ = nullptr;
  workers.idle_.wait(lock, [&] { return workers.running_ == 0; });
  return true;
}

// Called only by the pass that has the workers. Returns how many there are, which is fewer than asked for
// when the system has no more threads to give.
int PaintWorkers::StartUpTo(int count) {
  try {
    while (std::ssize(threads_) < count) threads_.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
  }
  return std::min(count, static_cast<int>(threads_.size()));
}

void PaintWorkers::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || openSlots_ > 0; });
    if (stopping_) return;
    --openSlots_;
    ++running_;
    const std::function<void()>& job = *job_;
    lock.unlock();
    job();
    lock.lock();
    if (--running_ == 0) idle_.notify_all();
  }
}

}  // namespace lirra
