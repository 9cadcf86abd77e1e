// The threads that paint bands of a pass beside the thread that paints it. They are started when first
// wanted and wait for work from then on; the process has one set of them, which one pass at a time may use.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lirra {

class PaintWorkers {
 public:
  // At most this many threads paint one pass, the caller's included.
  static constexpr int kMostThreads = 8;

  // How many may: LIRRA_RASTER_THREADS when it is set (1 keeps painting on the caller alone), else as many
  // as there are processors, up to kMostThreads.
  static int Available();

  // Runs `job` on up to `helpers` workers while the caller runs `own`, and returns when every call has
  // returned. A worker that comes late finds the job gone and runs nothing. False, having run nothing, when
  // another thread's pass has the workers.
  static bool Run(int helpers, const std::function<void()>& job, const std::function<void()>& own);

 private:
  PaintWorkers() = default;
  ~PaintWorkers();
  static PaintWorkers& Shared();

  int StartUpTo(int count);
  void Serve();

  std::mutex inUse_;  // By one pass at a time.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  const std::function<void()>* job_ = nullptr;
  int openSlots_ = 0;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lirra
