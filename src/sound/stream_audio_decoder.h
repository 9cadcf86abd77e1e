// Turns the 8 and 16 kHz speech of one stream into plain samples at 11.025 and 22.05 kHz, rates that the
// mixer and every device can play. Only whole blocks are decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sound/codecs/sound_decoder.h"
#include "stream/rtmp/media_message.h"

namespace lirra {

class StreamAudioDecoder {
 public:
  // Any other audio message comes back as it is. Null for speech without a whole block.
  MediaMessagePtr ConvertSpeechToPcm(MediaMessagePtr message);
  // The same for a payload, which starts with its format byte. The result lasts until the next call.
  std::span<const uint8_t> ConvertPayload(std::span<const uint8_t> payload);

 private:
  std::unique_ptr<SoundDecoder> decoder_;
  std::vector<int16_t> converted_;  // The format byte is the upper half of the first element.
};

}  // namespace lirra
