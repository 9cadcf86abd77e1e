// What a decoder needs to know about one piece of coded sound: its format byte, its length and its bytes.
#pragma once

#include <cstdint>
#include <span>

namespace lirra {

enum class SoundCodec : uint8_t { Raw, Adpcm, Mp3, RawAlt, Speech16k, Speech8k, Speech };

// From the high bits down: codec (4), rate index (2), 16-bit samples (1), stereo (1).
struct SoundFormat {
  uint8_t bits = 0;

  static constexpr SoundFormat Make(SoundCodec codec, int rateIndex, bool is16Bit, bool isStereo) {
    return {static_cast<uint8_t>(static_cast<int>(codec) << 4 | rateIndex << 2 | is16Bit << 1 | isStereo)};
  }

  SoundCodec Codec() const { return static_cast<SoundCodec>(bits >> 4); }
  // Shifted left by this, a count of samples is the same duration at 44.1 kHz.
  int RateShift() const { return 3 - (bits >> 2 & 3); }
  bool IsSupported() const { return Codec() <= SoundCodec::Speech; }
  bool IsSpeech() const { return IsSupported() && Codec() >= SoundCodec::Speech16k; }
};

struct SoundInfo {
  SoundFormat format;
  uint32_t samples = 0;  // Of the whole sound, or of one block of a stream.
  std::span<const uint8_t> data;
  int32_t seek = 0;  // MP3 only: decoded samples to drop at the start.
};

}  // namespace lirra
