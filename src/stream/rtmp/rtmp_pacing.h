// How far the bytes sent may run ahead of the peer's acknowledgements. The window is also the rate, in bytes
// a second, at which the peer wishes to be sent to. Times are real milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/rtmp/chunk_format.h"

namespace lirra {

class RtmpPacing {
 public:
  explicit RtmpPacing(int64_t now) : lastReportTime_(now) {}

  uint32_t Window() const { return window_; }
  bool MaySend() const { return sent_ <= allowance_ + kWindowsAhead * window_; }

  void CountSent(size_t bytes) { sent_ += static_cast<int64_t>(bytes); }
  // The peer says that it has received so many bytes.
  void UpdateAllowance(uint32_t received, int64_t now);
  // True when the window has changed.
  bool SetBandwidth(uint32_t window, Rtmp::BandwidthLimit limit);

 private:
  static constexpr int64_t kWindowsAhead = 10;

  uint32_t window_ = Rtmp::kFirstWindow;
  bool lastLimitWasHard_ = true;
  int64_t sent_ = 0;
  int64_t allowance_ = Rtmp::kFirstWindow;
  uint32_t lastReport_ = 0;
  int64_t sentAtLastReport_ = 0;
  int64_t lastReportTime_;
};

}  // namespace lirra
