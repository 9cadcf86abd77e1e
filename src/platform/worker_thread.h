// A thread that is asked to stop and waited for only a bounded time, since it may be stuck in the network.
// One that does not stop is abandoned; it shares its flags, so it stays safe as long as its entry function
// uses only its StopToken and what it owns.
#pragma once

#include <functional>
#include <memory>

namespace lirra {

void SleepMilliseconds(int milliseconds);

class WorkerThread {
  struct State;

 public:
  // The worker's own view of the stop request, which outlives the WorkerThread.
  class StopToken {
   public:
    bool StopRequested() const;
    // Sleeps, but returns false as soon as a stop is requested.
    bool Sleep(int milliseconds) const;

   private:
    friend class WorkerThread;
    explicit StopToken(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
  };

  static constexpr int kExitPatienceMs = 2000;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when it is still running, or the system has no thread to give. The stack is as large as the main
  // thread's usually is, so scripts can run on it.
  bool Start(std::function<void()> entry);
  StopToken Token() const;

  // Both flags are cleared when the entry function returns.
  bool IsRunning() const;
  bool StopRequested() const;
  bool IsCurrentThread() const;

  void RequestStop();
  // False when it still runs after that many real milliseconds.
  bool RequestStopAndWait(int milliseconds);
  // Waits however long it takes: only for a worker whose every wait has been broken off.
  void StopAndJoin();

 private:
  struct Launch;
  static void* ThreadMain(void* launch);

  const std::shared_ptr<State> state_;
};

}  // namespace lirra
