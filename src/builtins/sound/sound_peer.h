// The native side of a Sound object: the clip whose sounds it controls, and the sound that it plays, which is
// either exported by a movie or loaded into a hidden movie of the object's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "builtins/sound/sound_id3.h"
#include "player/movie/shared_ref.h"
#include "script/objects/native_peer.h"
#include "sound/sound_channel.h"

namespace lirra {

class EventQueue;
class Movie;

class SoundPeer final : public NativePeer {
 public:
  SoundPeer(Player& player, std::string targetPath);
  // A loaded sound ends with its object.
  ~SoundPeer() override;

  const std::string target;  // Empty for all the sounds of the player.
  std::optional<uint16_t> soundId;
  std::optional<int> level;  // The number of the hidden movie.
  CollectedId3Tags tags;
  const std::shared_ptr<SoundPosition> position = std::make_shared<SoundPosition>(0);

 private:
  const std::shared_ptr<EventQueue> events_;
  const SharedRef<Movie> rootMovie_;
};

}  // namespace lirra
