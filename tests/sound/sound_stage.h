// What the sound tests share: a player that keeps what it mixes, and ways to make and compare samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/test_player.h"

namespace lirra {

using Pcm = std::vector<int16_t>;

class SoundStage : public TestPlayer {
 public:
  SoundStage() : TestPlayer({.draw = false, .recordSound = true}) {}

  // Plays on until that many frames of sound have been mixed since the last call or the start, and takes them.
  Pcm Listen(size_t frames);
  void Play(const build::Movie& movie);
  // An MP3 file from an outside encoder, without tags, of 44.1 kHz mono samples.
  build::Bytes EncodeMp3(const Pcm& samples) const;
};

// Repeatable noise, which shows any sample that is out of place.
Pcm Noise(size_t count, int amplitude = 30000);
Pcm SineWave(double hertz, size_t count, int rate = 44100, int amplitude = 16000);
Pcm InBothEars(const Pcm& mono);
Pcm LeftEar(const Pcm& stereo);
Pcm Slice(const Pcm& samples, size_t first, size_t count);
build::Bytes BytesOfPcm(const Pcm& samples);
// By the upward crossings of zero.
double PitchOf(const Pcm& mono);
// In decibels: how far the difference lies below the wanted samples.
double Fidelity(const Pcm& wanted, const Pcm& heard);

}  // namespace lirra
