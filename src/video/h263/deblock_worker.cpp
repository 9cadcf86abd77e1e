#include "video/h263/deblock_worker.h"

namespace lirra {

void DeblockWorker::RunBoth(const Job& first, const Job& second) {
  static const bool kSingleProcessor = std::thread::hardware_concurrency() < 2;
  if (kSingleProcessor) {
    first();
    return second();
  }
  static DeblockWorker worker;
  const std::lock_guard lock(worker.inUse_);
  worker.job_ = &first;
  worker.start_.Set();
  second();
  worker.done_.Wait();
}

DeblockWorker::DeblockWorker()
    : thread_([this] {
        for (start_.Wait(); job_; start_.Wait()) {
          (*job_)();
          done_.Set();
        }
      }) {}

DeblockWorker::~DeblockWorker() {
  job_ = nullptr;
  start_.Set();
  thread_.join();
}

}  // namespace lirra
