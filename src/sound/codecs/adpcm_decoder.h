// Adaptive differential sound, with codes of two to five bits. Every 4096th sample frame is sent whole, so a
// skip need decode only from the last of them.
#pragma once

#include <array>

#include "foundation/bytes/bit_reader.h"
#include "sound/codecs/sound_decoder.h"

namespace lirra {

class AdpcmDecoder final : public SoundDecoder {
 public:
  void Skip(uint64_t frames) override;

 private:
  struct Channel {
    int16_t sample = 0;
    int stepIndex = 0;
  };

  void Init(bool reset) override;
  size_t Decode(std::span<uint8_t> out) override;
  void ApplyCode(Channel& channel, uint32_t code) const;

  BitReader bits_;
  int codeBits_ = 0;
  uint64_t frame_ = 0;
  std::array<Channel, 2> channels_;
};

}  // namespace lirra
