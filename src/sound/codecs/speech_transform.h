// The modified discrete cosine transform of the speech codec, under a sine window. Each call overlaps the one
// before it, so an object serves one stream in one direction; there and back delays the samples by one call.
#pragma once

#include <array>

#include "sound/codecs/speech_format.h"

namespace lirra {

class SpeechTransform {
 public:
  using Values = std::array<float, SpeechCodec::kHalfSamples>;

  Values Forward(const Values& samples);
  Values Inverse(const Values& coefficients);

 private:
  std::array<float, SpeechCodec::kHalfSamples / 2> overlap_{};
};

}  // namespace lirra
