// The receiving half of a stream. With a buffer time its messages go through the playback buffer. Without
// one it is live: sound is played as it comes, and pictures and data follow that sound's clock. It keeps the
// time that scripts read, and runs no script itself.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "sound/stream_sound_player.h"
#include "stream/media/direct_queue.h"
#include "stream/media/media_consumer_list.h"
#include "stream/media/playback_buffer.h"

namespace lirra {

class AudioSource;

class StreamPlayback {
 public:
  using Intake = PlaybackBuffer::Intake;

  explicit StreamPlayback(Player& player) : buffer_(player), ownSound_(player) {}

  PlaybackBuffer& Buffer() { return buffer_; }

  // ---- From any thread ----

  // Sound, a picture or data.
  void Receive(MediaMessagePtr message);
  // What is queued moves along when the stream turns from live to buffered, or back.
  void ChangeBufferTime(uint32_t ms);
  // The time may go backwards after it.
  void Reset(Intake intake);
  // In seconds.
  double Time() const;
  void SetTime(double seconds);

  // ---- On the player thread ----

  // A reset that also silences the stream at once, and drops what waits to be shown live.
  void Clear(Intake intake);
  void AllowTimeJump();
  void ServiceAudio();
  // Both give the next message that is due. Data moves the time on; pictures do through NotePictureTime.
  MediaMessagePtr PopData(bool paused);
  MediaMessagePtr PopVideo();
  // `timestamp` is that of the last picture that this frame has taken, if it took any.
  void NotePictureTime(std::optional<uint32_t> timestamp);
  // In milliseconds.
  uint32_t LiveDelay();

  void AddListener(Timeline& clip, AudioSource*& link);
  void RemoveListener(Timeline& clip);

 private:
  bool IsLive() const { return buffer_.BufferTime() == 0; }
  // Any thread but the player's needs the listeners' lock for these three.
  StreamSoundPlayer& LiveSound();
  int64_t LiveClock();
  void NoteTime(uint32_t timestamp);
  void PlayAudioNow(const MediaMessage& message);

  // The locks, in their order.
  std::mutex modeMutex_;  // Keeps a message from going into the queue that has just been left.
  std::mutex listenersMutex_;
  mutable std::mutex timeMutex_;

  PlaybackBuffer buffer_;
  DirectQueue direct_;
  StreamSoundPlayer ownSound_;  // While no clip listens.
  MediaConsumerList<Timeline, AudioSource> listeners_;
  double time_ = 0;
  bool timeMayJump_ = true;
};

}  // namespace lirra
