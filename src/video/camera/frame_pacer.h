// Thins the frames of a device to the rate that was asked for, and further while the processor is busy.
#pragma once

#include "video/camera/rate_sampler.h"

namespace lirra {

class FramePacer {
 public:
  explicit FramePacer(double fps = 0) : wantedFps_(fps), currentFps_(fps) {}

  // Whether to take a frame that arrives now. One that is due counts as taken.
  bool Due();
  void AdaptToLoad(int percent);
  void ForgetFrames() { intervals_.Clear(); }
  double CurrentFps() const { return currentFps_; }

 private:
  double wantedFps_;
  double currentFps_;
  RateSampler intervals_;
};

}  // namespace lirra
