// How an event sound is to be played. Positions count samples at 44.1 kHz, whatever the sound's own rate.
#pragma once

#include <array>
#include <cstdint>

namespace lirra {

struct SoundEnvelope {
  static constexpr int kMaxPoints = 8;

  struct Point {
    uint32_t position = 0;
    uint16_t left = 0;  // 0x8000 leaves the level as it is.
    uint16_t right = 0;
  };

  int count = 0;
  std::array<Point, kMaxPoints> points;
};

struct SoundStart {
  static constexpr int kPositionsPerSecond = 44100;

  bool noMultiple = false;  // Do not start while the same sound plays.
  bool stop = false;        // Stop the sound instead of starting it.
  int32_t inPoint = 0;
  int32_t outPoint = INT32_MAX;
  int32_t loops = 0;
  SoundEnvelope envelope;
};

}  // namespace lirra
