#include "video/camera/frame_pacer.h"

#include "platform/clock.h"

namespace lirra {

bool FramePacer::Due() {
  if (currentFps_ <= 0) return false;
  const double interval = 1000 / currentFps_;
  const auto elapsed = static_cast<double>(Clock::NowMs() - intervals_.LastTimeMs());
  // An early frame makes up for late ones before it.
  const double average =
      (elapsed + static_cast<double>(intervals_.TotalMs())) / static_cast<double>(intervals_.Count() + 1);
  if (intervals_.LastTimeMs() != 0 && elapsed < interval && average < interval) return false;
  intervals_.AddSample(1, currentFps_);
  return true;
}

void FramePacer::AdaptToLoad(int percent) {
  constexpr int kBusyPercent = 80, kIdlePercent = 70;
  constexpr double kStep = 0.5, kLowestFps = 5;
  if (percent > kBusyPercent && currentFps_ > kLowestFps) currentFps_ -= kStep;
  if (percent < kIdlePercent && currentFps_ < wantedFps_) currentFps_ += kStep;
}

}  // namespace lirra
