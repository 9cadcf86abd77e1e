#include "video/capture/processor_load.h"

#include <sys/resource.h>

#include <numeric>
#include <utility>

#include "platform/clock.h"

namespace lirra {
namespace {

int64_t ProcessMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto micros = [](const timeval& time) { return int64_t{time.tv_sec} * 1'000'000 + time.tv_usec; };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace

ProcessorLoad::ProcessorLoad() : lastMs_(Clock::NowMs()), lastProcessMicros_(ProcessMicros()) {}

int ProcessorLoad::Measure() {
  const std::lock_guard lock(mutex_);
  const int64_t nowMs = Clock::NowMs();
  const int64_t processMicros = ProcessMicros();
  const int64_t elapsedMicros = 1000 * (nowMs - std::exchange(lastMs_, nowMs));
  const int64_t usedMicros = processMicros - std::exchange(lastProcessMicros_, processMicros);
  readings_[next_++ % readings_.size()] = elapsedMicros > 0 ? 100 * usedMicros / elapsedMicros : 0;
  return static_cast<int>(std::accumulate(readings_.begin(), readings_.end(), int64_t{0}) /
                          std::ssize(readings_));
}

}  // namespace lirra
