#pragma once

// Mixes the playing channels into the sound device.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/gc/rooted.h"

namespace lirra {

class ClipRef;
class Player;
class SoundChannel;
class Timeline;
struct SoundInfo;

class SoundMixer {
 public:
  // For a host that takes the output itself: 44.1 kHz, left and right in turn.
  void DisconnectDevice();
  void PullOutput(std::span<int16_t> samples);

  // False when the channel is refused. Content before version 8 may play fewer sounds at once.
  bool AddChannel(std::shared_ptr<SoundChannel> channel, int version);
  void StopSound(const SoundInfo& sound);
  // Reaps the finished channels, and hands over those of the player's Sound objects that are to hear of it.
  std::vector<RootedPtr<ClipRef>> TakeFinishedSounds(Player& player);
  void StopAll();
  void StopMovieSounds(Timeline& timeline);
  void ReleaseMovie(Timeline& timeline);
};

}  // namespace lirra
