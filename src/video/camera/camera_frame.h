// A captured image, with the settings of its device that say how to encode and judge it.
#pragma once

#include <cstdint>

#include "video/yuv/rgb_to_yuv.h"

namespace lirra {

struct CameraSettings {
  static constexpr int kDefaultMotionTimeoutMs = 2000;
  static constexpr int kNoMotionDetection = 100;

  // These keep the fields within their ranges.
  void SetQuality(int newBandwidth, int newQuality);
  void SetKeyFrameInterval(int frames);
  // A time-out of -1 stands for the default.
  void SetMotionLevel(int level, int timeoutMs);

  int keyFrameInterval = 15;
  int bandwidth = 16384;  // Bytes a second; 0 for no limit.
  int quality = 0;        // Up to 100; with 0 it is whatever the bandwidth allows.
  int motionLevel = 50;   // The activity level from which the picture counts as moving.
  int motionTimeoutMs = kDefaultMotionTimeoutMs;
  bool loopback = false;  // Video objects show what the encoder makes of the picture.
};

struct CameraFrame {
  CameraSettings settings;
  float frameRate;
  ConvertSource image;
};

}  // namespace lirra
