// MPEG audio, through libmpg123. The library keeps its state from one block of a stream to the next. Its
// output is forced to the channels of the sound's format and is never resampled.
#pragma once

#include <memory>

#include "sound/codecs/sound_decoder.h"

struct mpg123_handle_struct;

namespace lirra {

class Mp3SoundDecoder final : public SoundDecoder {
 public:
  Mp3SoundDecoder();

  // Done when the first samples are asked for.
  void Skip(uint64_t frames) override { framesToSkip_ += frames; }

 private:
  void Init(bool reset) override;
  size_t Decode(std::span<uint8_t> out) override;
  void Restart();
  void CarryOutSkip();
  // False when the library has taken nothing.
  bool Feed();

  // Null after a failure, which silences the decoder for good.
  std::unique_ptr<mpg123_handle_struct, void (*)(mpg123_handle_struct*)> library_;
  bool started_ = false;
  uint64_t framesToSkip_ = 0;
};

}  // namespace lirra
