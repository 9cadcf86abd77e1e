#include "sound/jitter_estimator.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"

namespace lirra {
namespace {

constexpr int kJitterSlotMs = 10000;

}  // namespace

int64_t JitterEstimator::Slot::SpreadMs() const {
  return highestOffset < lowestOffset ? kMinimumMs
                                      : std::max<int64_t>(highestOffset - lowestOffset, kMinimumMs);
}

void JitterEstimator::Add(uint32_t timestamp, int durationMs) {
  const int64_t offset = Clock::NowMs() - timestamp;
  Slot& slot = slots_[current_];
  slot.lowestOffset = std::min(slot.lowestOffset, offset);
  slot.highestOffset = std::max(slot.highestOffset, offset);
  countedMs_ += durationMs;
  if (countedMs_ <= kJitterSlotMs) return;
  current_ = (current_ + 1) % slots_.size();
  MarkGap();
}

void JitterEstimator::MarkGap() {
  countedMs_ = 0;
  slots_[current_] = {};
}

int JitterEstimator::Estimate() const {
  // The weights are the Fibonacci numbers, from the oldest slot to the current one.
  int64_t weight = 1, nextWeight = 2, weights = 0, sum = 0;
  for (size_t age = 1; age <= slots_.size(); ++age) {
    sum += weight * slots_[(current_ + age) % slots_.size()].SpreadMs();
    weights += weight;
    weight = std::exchange(nextWeight, weight + nextWeight);
  }
  return static_cast<int>(
      std::min<int64_t>(std::max(slots_[current_].SpreadMs(), sum / weights), kMaximumMs));
}

}  // namespace lirra
