#include "stream/media/frame_rate_meter.h"

#include "platform/clock.h"

namespace lirra {

void FrameRateMeter::CountFrame(bool shown) {
  constexpr int64_t kLongestGapMs = 4000;
  const int64_t now = Clock::NowMs();
  if (shown) timesMs_[++count_ % kWindow] = now;
  if (count_ < kWindow) return;
  const int64_t newest = timesMs_[count_ % kWindow], oldest = timesMs_[(count_ + 1) % kWindow];
  if (now - newest > kLongestGapMs) {
    *this = {};
  } else if (now > oldest) {
    rate_ = kWindow * 1000.0 / static_cast<double>(now - oldest);
  }
}

}  // namespace lirra
