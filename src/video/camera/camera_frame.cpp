#include "video/camera/camera_frame.h"

#include <algorithm>

namespace lirra {

void CameraSettings::SetQuality(int newBandwidth, int newQuality) {
  // One of the two has to govern the encoder.
  if (newBandwidth <= 0 && newQuality <= 0) return;
  bandwidth = std::max(newBandwidth, 0);
  quality = std::clamp(newQuality, 0, 100);
}

void CameraSettings::SetKeyFrameInterval(int frames) {
  constexpr int kLongestInterval = 48;
  keyFrameInterval = std::clamp(frames, 1, kLongestInterval);
}

void CameraSettings::SetMotionLevel(int level, int timeoutMs) {
  motionLevel = std::clamp(level, 0, kNoMotionDetection);
  if (timeoutMs == -1) timeoutMs = kDefaultMotionTimeoutMs;
  motionTimeoutMs = timeoutMs < 0 || timeoutMs == INT32_MAX ? 0 : timeoutMs;
}

}  // namespace lirra
