// Measures how late frames start while a stream sound leads, so that the picture can skip ahead and stay
// with the sound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lirra {

class LatenessMeter {
 public:
  // Records a frame that starts `lateness` milliseconds after it was due and returns how many further
  // frames to run. `interval` is the movie's frame time and `soundFrameTime` the stream sound's.
  int ExtraFrames(int64_t lateness, int interval, int soundFrameTime);

 private:
  std::array<int64_t, 5> samples_{};
  size_t next_ = 0;
};

}  // namespace lirra
