// One run of a playback buffer's sound through the mixer, and the clock that it gives the stream. The clock
// is the count of samples heard, brought into line with the timestamps at every block, so the two cannot
// drift apart however long it plays.
//
// It is made, started and destroyed on the player thread, without the buffer's lock. That lock guards the
// rest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/memory.h"
#include "sound/codecs/sound_info.h"
#include "stream/rtmp/media_message.h"

namespace lirra {

class SoundFeed;
class StreamChannel;
class Timeline;

class BufferedSound : public Pooled {
 public:
  BufferedSound(Timeline& owner, SoundFeed& feed);
  ~BufferedSound();

  const std::shared_ptr<StreamChannel>& Channel() const { return channel_; }

  // ---- On the mixer thread, for the channel's next frame ----

  // The message has a payload, of a supported format.
  void Play(MediaMessagePtr message);
  // Silence during which the stream's time goes on.
  void PlaySilence();
  // Silence during which it stands still.
  void Hold();

  bool IsInSilence() const { return inSilence_; }
  // What has been given to the channel and not been heard yet.
  int64_t PendingMs() const;
  // Nothing before the first block. Between two of the mixer's buffers it may be guessed from the wall clock.
  std::optional<double> ClockMs(bool guess) const;
  // The mixer thread frees nothing.
  void FreePlayedMessages() { played_.clear(); }

 private:
  int SilenceSamples() const;
  double MsOf(int64_t samples) const;

  SoundInfo block_;  // The last one.
  MediaMessagePtr playing_;
  std::vector<MediaMessagePtr> played_;
  int64_t samplesHanded_ = 0;
  std::optional<double> clockOffsetMs_;  // From the time heard to the stream's.
  bool inSilence_ = false;
  const std::shared_ptr<StreamChannel> channel_;
};

}  // namespace lirra
