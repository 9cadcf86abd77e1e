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
  uint32_t SampleRate() const {
    if (Codec() == SoundCodec::Speech16k) return 16000;
    return Codec() == SoundCodec::Speech8k ? 8000 : 44100 >> RateShift();
  }
  // These three describe what the decoder gives: coded sound is always 16-bit, and speech always mono.
  bool Is16Bit() const { return (bits & 2) != 0 || !IsRaw(); }
  int Channels() const { return (bits & 1) != 0 && !IsSpeech() ? 2 : 1; }
  int BytesPerFrame() const { return (Is16Bit() ? 2 : 1) * Channels(); }
  uint8_t SilenceByte() const { return Is16Bit() ? 0 : 0x80; }

  bool operator==(const SoundFormat&) const = default;
  bool IsRaw() const { return Codec() == SoundCodec::Raw || Codec() == SoundCodec::RawAlt; }
  bool IsSupported() const { return Codec() <= SoundCodec::Speech; }
  bool IsSpeech() const { return IsSupported() && Codec() >= SoundCodec::Speech16k; }
};

struct SoundInfo {
  // What one message of a stream holds; with no payload size, what one usually does.
  static uint32_t SamplesPerBlock(SoundFormat format, size_t payloadBytes = 0);
  uint32_t DurationMs() const {
    return static_cast<uint32_t>(uint64_t{samples} * 1000 / format.SampleRate());
  }

  SoundFormat format;
  uint32_t samples = 0;  // Of the whole sound, or of one block of a stream.
  std::span<const uint8_t> data;
  int32_t seek = 0;  // MP3 only: decoded samples to drop at the start.
};

}  // namespace lirra
