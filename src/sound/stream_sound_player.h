// Plays the audio messages of a network stream or a microphone. Destroying it shuts it down.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class NetStream;
class Player;
class Timeline;
class MediaMessage;

class StreamSoundPlayer : public Pooled {
 public:
  StreamSoundPlayer(Player& player, NetStream* source);

  NetStream* Source() const;
  bool PushAudioMessage(MediaMessage& message, Timeline* timeline);
};

}  // namespace lirra
