// The player's one monotonic clock. Frame timing, time-outs and getTimer all read it, so a VirtualClock can
// run a movie faster than real time, and the same way every time. Readable from any thread.
#pragma once

#include <cstdint>

namespace lirra {

namespace Clock {

// The reading when the process starts. It is not 0, so that 0 can mean "never".
inline constexpr int64_t kStartMs = 1000;

int64_t NowMs();
// The 31 bits of a time that are stored or sent.
constexpr int32_t Mask31(int64_t ms) { return static_cast<int32_t>(ms & INT32_MAX); }
inline int32_t Now31() { return Mask31(NowMs()); }
bool IsVirtual();

// Real time, the same in every process of the machine: for measuring work and for bounding real waits.
int64_t SystemMicros();
inline int64_t SystemMs() { return SystemMicros() / 1000; }

}  // namespace Clock

// While one exists, Clock::NowMs and Time::NowUtcMs stand still but for Advance. The two continue from where
// they were, unless a start is given.
class VirtualClock {
 public:
  VirtualClock();
  explicit VirtualClock(int64_t startMs);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  void Advance(int64_t ms);
  void SetUtcMs(int64_t utcMs);

 private:
  int64_t outerMs_;
  int64_t outerUtcOffsetMs_;
};

namespace Time {

// Milliseconds since the start of 1970, UTC.
double NowUtcMs();

}  // namespace Time
}  // namespace lirra
