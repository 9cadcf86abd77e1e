// Measures how often something happens, and how much of it, over its last few occurrences.
#pragma once

#include <cstdint>
#include <deque>

namespace lirra {

class RateSampler {
 public:
  // The first call only starts the clock. `window` samples are kept, or as many more as it takes to keep one
  // whose value is not 0.
  void AddSample(int64_t value, double window);
  void Clear() { *this = {}; }

  // Samples of value 0 take time, but are no events.
  double EventsPerSecond() const { return PerSecond(events_); }
  double ValuePerSecond() const { return PerSecond(totalValue_); }

  int64_t LastTimeMs() const { return lastTimeMs_; }  // 0 before the first call.
  int64_t TotalMs() const { return totalMs_; }
  int64_t Count() const { return std::ssize(samples_); }

 private:
  struct Sample {
    int64_t ms;  // Since the one before.
    int64_t value;
  };

  void Tally(const Sample& sample, int sign);
  double PerSecond(int64_t amount) const;

  std::deque<Sample> samples_;  // Oldest first.
  int64_t lastTimeMs_ = 0;
  int64_t totalMs_ = 0;
  int64_t totalValue_ = 0;
  int64_t events_ = 0;
};

}  // namespace lirra
