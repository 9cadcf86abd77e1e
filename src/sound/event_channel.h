// Plays a sound of a movie from its in point to its out point, so many times, under an envelope.
#pragma once

#include <memory>

#include "sound/codecs/sound_decoder.h"
#include "sound/sound_channel.h"
#include "sound/sound_start.h"

namespace lirra {

class EventChannel final : public SoundChannel {
 public:
  // Does what `start` says with the character, and tells whether a sound has started. `completion` is the
  // Sound object that hears of its end.
  static bool Start(Timeline& owner, CharacterRecord* character, const SoundStart& start, int version,
                    ClipRef* completion = nullptr);

 private:
  EventChannel(Timeline& owner, CharacterRecord& character, const SoundStart& start);

  bool Prepare() override;
  void Produce(Buffer buffer, int slot) override;
  const CharacterRecord* Character() const override { return character_.get(); }
  void Rewind();

  const std::shared_ptr<CharacterRecord> character_;  // It keeps the sound's bytes alive.
  const SoundInfo sound_;
  const SoundEnvelope envelope_;
  const int64_t firstFrame_;
  const int64_t endFrame_;
  int32_t playsLeft_;
  int64_t frame_ = 0;
  int64_t envelopePosition_ = 0;  // It runs on through the loops.
  std::unique_ptr<SoundDecoder> decoder_;
};

}  // namespace lirra
