// The four bytes that open every frame of MPEG audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lirra {

enum class MpegVersion : uint8_t { One, Two, TwoPointFive };

struct Mp3FrameHeader {
  static constexpr size_t kSize = 4;

  uint32_t frameBytes = 0;  // With the header.
  uint32_t samples = 0;
  MpegVersion version = MpegVersion::One;
  int sampleRateIndex = 0;
  uint32_t sampleRate = 0;
  int channels = 0;
  float durationMs = 0;
};

namespace Mp3 {

// Nothing when `bytes` does not begin with a valid header.
std::optional<Mp3FrameHeader> ParseFrameHeader(std::span<const uint8_t> bytes);

}  // namespace Mp3
}  // namespace lirra
