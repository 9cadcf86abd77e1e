// The rate at which a stream shows or sends pictures, over the last few of them.
#pragma once

#include <array>
#include <cstdint>

namespace lirra {

class FrameRateMeter {
 public:
  // Also due while no pictures come, which makes the rate sink.
  void CountFrame(bool shown);
  double Rate() const { return rate_; }
  // It starts again after a long enough gap.
  uint32_t FrameCount() const { return count_; }

 private:
  static constexpr uint32_t kWindow = 16;

  std::array<int64_t, kWindow> timesMs_{};
  uint32_t count_ = 0;
  double rate_ = 0;
};

}  // namespace lirra
