// One playing sound: an event sound, or the stream sound of a timeline.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "sound/sound_start.h"

namespace lirra {

class CharacterRecord;
class ClipRef;
class Player;
class StreamSoundState;
class Timeline;
struct SoundInfo;

class SoundChannel : public Pooled {
 public:
  static std::shared_ptr<SoundChannel> Create(Player& player, Timeline& owner, const SoundInfo& info);

  // Once this returns, the mixer no longer touches the channel's sound or its stream.
  void Stop();
  bool IsPlaying() const;
  bool IsHeld() const;
  // The position that has been heard, in movie frames.
  int StreamFrame() const;

  // For the stream, while the mixer has it fetch a frame: the sound's bytes are now those of a new block.
  void SetUpDecoder(bool reset);
  void SkipSamples(int count);

  std::shared_ptr<CharacterRecord> character;  // Of an event sound; it keeps the sound's bytes alive.
  SoundStart start;
  RootedPtr<ClipRef> soundObject;  // Hears "onSoundComplete".

  StreamSoundState* stream = nullptr;  // The mixer calls its FetchFrame when the block has run out.
  int64_t credited = 0;                // The samples heard so far, from the start of the timeline.
  int32_t blockLeft = 0;
  int32_t seek = 0;  // Of an MP3 block.
  bool seekPending = false;
};

}  // namespace lirra
