#include "stream/rtmp/rtmp_pacing.h"

#include <algorithm>

namespace lirra {
namespace {

constexpr uint32_t kMinWindow = 1000;

}  // namespace

void RtmpPacing::UpdateAllowance(uint32_t received, int64_t now) {
  if (received < lastReport_) {
    // The peer has restarted its count.
    sent_ -= lastReport_;
    sentAtLastReport_ -= lastReport_;
  }
  const int64_t window = window_;
  const int64_t room = received + window - sent_;
  const int64_t earned = window * (now - lastReportTime_) / 1000;
  const int64_t excess = std::max<int64_t>(sent_ - sentAtLastReport_ - earned, 0);
  const int64_t credit = std::max(room - window / 2 + 1, window - excess);
  allowance_ = sent_ + (room < 0 ? 0 : credit);
  lastReport_ = received;
  sentAtLastReport_ = sent_;
  lastReportTime_ = now;
}

bool RtmpPacing::SetBandwidth(uint32_t window, Rtmp::BandwidthLimit limit) {
  window = std::max(window, kMinWindow);
  bool applies = false;
  switch (limit) {
    case Rtmp::BandwidthLimit::Hard: applies = lastLimitWasHard_ = true; break;
    case Rtmp::BandwidthLimit::Soft:
      applies = window < window_;
      lastLimitWasHard_ = false;
      break;
    case Rtmp::BandwidthLimit::Dynamic: applies = lastLimitWasHard_; break;
  }
  if (!applies || window == window_) return false;
  window_ = window;
  allowance_ += window;
  return true;
}

}  // namespace lirra
