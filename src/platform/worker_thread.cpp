#include "platform/worker_thread.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace lirra {

void SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

struct WorkerThread::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool running = false;
  bool stopRequested = false;
  pthread_t thread{};
};

struct WorkerThread::Launch {
  std::shared_ptr<State> state;
  std::function<void()> entry;
};

WorkerThread::StopToken::StopToken(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool WorkerThread::StopToken::StopRequested() const {
  const std::lock_guard lock(state_->mutex);
  return state_->stopRequested;
}

bool WorkerThread::StopToken::Sleep(int milliseconds) const {
  std::unique_lock lock(state_->mutex);
  return !state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return state_->stopRequested; });
}

WorkerThread::WorkerThread() : state_(std::make_shared<State>()) {}

WorkerThread::~WorkerThread() {
  // A worker that holds the last reference to its owner would be waiting for itself.
  if (!IsCurrentThread()) RequestStopAndWait(kExitPatienceMs);
}

bool WorkerThread::Start(std::function<void()> entry) {
  constexpr size_t kStackBytes = 8 << 20;
  auto launch = std::make_unique<Launch>(Launch{state_, std::move(entry)});
  const std::lock_guard lock(state_->mutex);
  if (state_->running) return false;
  state_->stopRequested = false;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackBytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  state_->running = pthread_create(&state_->thread, &attributes, ThreadMain, launch.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (state_->running) launch.release();
  return state_->running;
}

void* WorkerThread::ThreadMain(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  const std::shared_ptr<State> state = launch->state;
  launch->entry();
  // What the entry function holds is released before anyone learns that the thread is done.
  launch.reset();

  const std::lock_guard lock(state->mutex);
  state->running = false;
  state->stopRequested = false;
  state->changed.notify_all();
  return nullptr;
}

WorkerThread::StopToken WorkerThread::Token() const { return StopToken(state_); }

bool WorkerThread::IsRunning() const {
  const std::lock_guard lock(state_->mutex);
  return state_->running;
}

bool WorkerThread::StopRequested() const { return Token().StopRequested(); }

bool WorkerThread::IsCurrentThread() const {
  const std::lock_guard lock(state_->mutex);
  return state_->running && pthread_equal(state_->thread, pthread_self());
}

void WorkerThread::RequestStop() {
  const std::lock_guard lock(state_->mutex);
  state_->stopRequested = state_->running;
  state_->changed.notify_all();
}

bool WorkerThread::RequestStopAndWait(int milliseconds) {
  RequestStop();
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [this] { return !state_->running; });
}

void WorkerThread::StopAndJoin() {
  while (!RequestStopAndWait(kExitPatienceMs)) continue;
}

}  // namespace lirra
