#include "player/frame/lateness_meter.h"

#include <algorithm>
#include <numeric>

namespace lirra {

int LatenessMeter::ExtraFrames(int64_t lateness, int interval, int soundFrameTime) {
  constexpr int64_t kNoticeableMs = 10;
  constexpr int64_t kHopelessMs = 1000;

  samples_[next_] = lateness;
  next_ = (next_ + 1) % samples_.size();

  // The worst sample is left out, so that a single stall skips nothing.
  const int64_t worst = std::max<int64_t>(0, *std::max_element(samples_.begin(), samples_.end()));
  const int64_t sum = std::accumulate(samples_.begin(), samples_.end(), int64_t{0});
  const int64_t late = (sum - worst) / (std::ssize(samples_) - 1);
  if (late > kNoticeableMs && late < kHopelessMs) {
    return soundFrameTime > 0 ? static_cast<int>((interval + interval / 2 + late) / soundFrameTime) : 0;
  }
  if (worst > 0) samples_.fill(0);
  return 0;
}

}  // namespace lirra
