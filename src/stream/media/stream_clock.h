// Gives a published stream's pictures and data their times. While a microphone sends, it follows the times of
// the sound; when the sound stops, it carries on from there. Any thread may call it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace lirra {

class StreamClock {
 public:
  // Sound with this timestamp is being sent now.
  void Set(uint32_t timestamp);
  void Stop();
  // For a reading of Clock::Now31.
  uint32_t CurrentTime(uint32_t wallTime);

 private:
  uint32_t TimeAt(uint32_t wallTime);

  std::mutex mutex_;
  std::optional<uint32_t> soundLead_;  // Of the sound's time over the wall clock, while it runs.
  // While it is stopped: the time that it had reached, and the first wall time that it was asked about since.
  std::optional<uint32_t> base_;
  std::optional<uint32_t> origin_;
};

}  // namespace lirra
