// The speech codec: 256 mono samples, at any rate, to 64 bytes and back. Any 64 bytes decode. The output
// trails the input by 128 samples.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/codecs/speech_transform.h"

namespace lirra {

class SpeechEncoder {
 public:
  std::array<uint8_t, SpeechCodec::kBlockBytes> Encode(
      std::span<const int16_t, SpeechCodec::kBlockSamples> samples);

 private:
  SpeechTransform transform_;
};

class SpeechDecoder {
 public:
  std::array<int16_t, SpeechCodec::kBlockSamples> Decode(
      std::span<const uint8_t, SpeechCodec::kBlockBytes> block);

 private:
  SpeechTransform transform_;
};

}  // namespace lirra
