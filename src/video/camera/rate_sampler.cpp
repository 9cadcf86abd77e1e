#include "video/camera/rate_sampler.h"

#include "platform/clock.h"

namespace lirra {

void RateSampler::AddSample(int64_t value, double window) {
  const int64_t now = Clock::NowMs();
  if (lastTimeMs_ != 0) Tally(samples_.emplace_back(Sample{now - lastTimeMs_, value}), 1);
  lastTimeMs_ = now;

  while (!samples_.empty() && static_cast<double>(Count() - 1) >= window &&
         events_ > (samples_.front().value != 0)) {
    Tally(samples_.front(), -1);
    samples_.pop_front();
  }
}

void RateSampler::Tally(const Sample& sample, int sign) {
  totalMs_ += sign * sample.ms;
  totalValue_ += sign * sample.value;
  if (sample.value != 0) events_ += sign;
}

double RateSampler::PerSecond(int64_t amount) const {
  return totalMs_ > 0 ? static_cast<double>(amount) / static_cast<double>(totalMs_) * 1000 : 0;
}

}  // namespace lirra
