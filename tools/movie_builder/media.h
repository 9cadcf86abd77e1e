// Sounds and video streams. Their data is taken already encoded; only plain samples can be made here.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "movie_builder/writer.h"

namespace lirra::build {

struct SoundFormat {
  static constexpr uint8_t kRaw = 0, kAdpcm = 1, kMp3 = 2;

  uint8_t Byte() const;

  uint8_t codec = kRaw;
  int rate = 44100;  // 5512, 11025, 22050 or 44100
  bool is16Bit = true;
  bool isStereo = false;
};

struct Sound {
  // Stereo samples alternate, left first.
  static Sound FromSamples(std::span<const int16_t> samples, int rate = 44100, bool isStereo = false);
  static Sound Tone(double hertz, double seconds, int amplitude = 16000, int rate = 44100);

  TagCode Tag() const { return TagCode::Sound; }
  void Write(Writer& out) const;

  SoundFormat format;
  uint32_t sampleCount = 0;
  Bytes data;
  uint16_t seekSamples = 0;  // MP3 only
};

// How a sound is started. Positions count samples at 44.1 kHz.
struct SoundStart {
  enum class Sync : uint8_t { Overlap, NotIfPlaying, Stop };
  struct EnvelopePoint {
    uint32_t position;
    uint16_t left, right;
  };

  void Write(Writer& out) const;

  Sync sync = Sync::Overlap;
  std::optional<uint32_t> inPoint;
  std::optional<uint32_t> outPoint;
  std::optional<uint16_t> loops;
  std::vector<EnvelopePoint> envelope;
};

struct Video {
  TagCode Tag() const { return TagCode::Video; }
  void Write(Writer& out) const { out.U16(frameCount).U16(width).U16(height).U8(flags).U8(codec); }

  uint8_t codec = 0;
  int width = 0, height = 0;
  int frameCount = 0;
  uint8_t flags = 0;
};

}  // namespace lirra::build
