// Estimates how much audio must be queued to ride out the unevenness of its arrival. It keeps, for each of
// the last few stretches of audio, how far apart the earliest and the latest message were against their
// timestamps. The estimate rises at once and falls slowly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lirra {

class JitterEstimator {
 public:
  static constexpr int kMinimumMs = 80;
  static constexpr int kMaximumMs = 3000;

  void Reset() { *this = {}; }
  // A message has arrived just now.
  void Add(uint32_t timestamp, int durationMs);
  // The sender has paused, so what follows need not be in step with what came before.
  void MarkGap();
  int Estimate() const;

 private:
  struct Slot {
    int64_t SpreadMs() const;

    int64_t lowestOffset = INT64_MAX;
    int64_t highestOffset = INT64_MIN;
  };

  std::array<Slot, 16> slots_;
  size_t current_ = 0;
  int countedMs_ = 0;
};

}  // namespace lirra
