#pragma once

// Mixes the playing channels into the sound device.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;
class SoundChannel;
class Timeline;

class SoundMixer {
 public:
  // For a host that takes the output itself: 44.1 kHz, left and right in turn.
  void DisconnectDevice();
  void PullOutput(std::span<int16_t> samples);

  void StopAll();
  void StopMovieSounds(Timeline& timeline);
  void ReleaseMovie(Timeline& timeline);
};

}  // namespace lirra
