// How much of one processor this process has lately been using. Any thread may ask.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace lirra {

class ProcessorLoad {
 public:
  ProcessorLoad();

  // Takes a reading, of the time since the one before, and returns the mean of the last few in percent.
  int Measure();

 private:
  std::mutex mutex_;
  int64_t lastMs_;
  int64_t lastProcessMicros_;
  std::array<int64_t, 4> readings_{};
  size_t next_ = 0;
};

}  // namespace lirra
