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
  void StopAll();
  void StopMovieSounds(Timeline& timeline);
  void ReleaseMovie(Timeline& timeline);
};

}  // namespace lirra
