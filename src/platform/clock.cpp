#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace lirra {
namespace {

constexpr int64_t kNoVirtualTime = INT64_MIN;
std::atomic<int64_t> virtualNowMs = kNoVirtualTime;
// Virtual UTC is the virtual clock plus this.
std::atomic<int64_t> virtualUtcOffsetMs = 0;

int64_t ProcessStartMs() {
  static const int64_t start = Clock::SystemMs();
  return start;
}

int64_t UtcMs() {
  if (Clock::IsVirtual()) return virtualNowMs + virtualUtcOffsetMs;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

}  // namespace

int64_t Clock::SystemMicros() {
  const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(sinceBoot).count();
}

int64_t Clock::NowMs() {
  if (const int64_t now = virtualNowMs; now != kNoVirtualTime) return now;
  const int64_t start = ProcessStartMs();
  return SystemMs() - start + kStartMs;
}

bool Clock::IsVirtual() { return virtualNowMs != kNoVirtualTime; }

// In the system clock's 100-nanosecond units, so that a date keeps the fraction of a millisecond that content
// before version 8 sees. Virtual time has whole milliseconds only.
double Time::NowUtcMs() {
  if (Clock::IsVirtual()) return static_cast<double>(UtcMs());
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::duration_cast<Ticks>(sinceEpoch).count()) * 0.0001;
}

VirtualClock::VirtualClock() : VirtualClock(Clock::NowMs()) {}

VirtualClock::VirtualClock(int64_t startMs) : outerMs_(virtualNowMs), outerUtcOffsetMs_(virtualUtcOffsetMs) {
  virtualUtcOffsetMs = UtcMs() - startMs;
  virtualNowMs = startMs;
}

VirtualClock::~VirtualClock() {
  virtualNowMs = outerMs_;
  virtualUtcOffsetMs = outerUtcOffsetMs_;
}

void VirtualClock::Advance(int64_t ms) { virtualNowMs += ms; }

void VirtualClock::SetUtcMs(int64_t utcMs) { virtualUtcOffsetMs = utcMs - virtualNowMs; }

}  // namespace lirra
