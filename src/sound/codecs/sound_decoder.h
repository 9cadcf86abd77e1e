// Turns coded sound into interleaved samples, of the width and channels that its SoundFormat names. A decoder
// never reads beyond its bytes, whatever the sample count claims, and never allocates while it decodes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"
#include "sound/codecs/sound_info.h"

namespace lirra {

class SoundDecoder : public Pooled {
 public:
  // Null for a codec that is not supported.
  static std::unique_ptr<SoundDecoder> Create(SoundCodec codec);
  virtual ~SoundDecoder() = default;

  // `reset` starts a sound afresh; without it the bytes are the next block of a stream. They must stay
  // readable while they are decoded.
  void Setup(const SoundInfo& info, bool reset);
  // Fills all of `out`, with silence once the data has ended, and returns its count of sample frames. Only
  // MP3 returns fewer, the ones it really had, since its frames straddle the blocks of a stream.
  size_t Decompress(std::span<uint8_t> out);
  // Only right after Setup.
  virtual void Skip(uint64_t frames) = 0;

 protected:
  virtual void Init(bool reset) = 0;
  // Returns the count of bytes produced.
  virtual size_t Decode(std::span<uint8_t> out) = 0;
  // Decodes the frames and drops them.
  void Discard(uint64_t frames);

  SoundInfo info_;
};

// For a stream that may change its codec: one decoder of each kind, made when it is first needed.
class SoundDecoderSet {
 public:
  SoundDecoder* Pick(SoundCodec codec);

 private:
  std::array<std::unique_ptr<SoundDecoder>, static_cast<size_t>(SoundCodec::Speech) + 1> decoders_;
};

}  // namespace lirra
