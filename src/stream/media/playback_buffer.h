// Gathers a stream's messages until they span its buffer time, and then gives them out as they fall due: by
// the clock of its sound once that plays, and by the wall clock otherwise. Having run empty, it fills again.
//
// A connection's reader pushes, the mixer takes the sound, and the player thread takes the rest. The mixer's
// lock comes before the buffer's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "sound/stream_audio_decoder.h"
#include "sound/stream_channel.h"
#include "stream/media/buffer_events.h"
#include "stream/media/buffered_sound.h"
#include "stream/media/media_queues.h"

namespace lirra {

class DirectQueue;

class PlaybackBuffer final : private SoundFeed {
 public:
  // What becomes of the messages that arrive after a reset.
  enum class Intake { Accept, Discard };

  explicit PlaybackBuffer(Player& player) : player_(player) {}
  ~PlaybackBuffer();

  // ---- From any thread ----

  // 0 when the buffer is not used.
  uint32_t BufferTime() const { return bufferTimeMs_; }
  void SetBufferTime(uint32_t ms) { bufferTimeMs_ = ms; }
  bool IsRecorded() const { return recorded_; }
  void SetRecorded(bool recorded) { recorded_ = recorded; }
  // As of the last block that was played.
  int AudioCodec() const { return audioCodec_; }
  void SetAudioCodec(int codec) { audioCodec_ = codec; }

  // The sound gives nothing further, and is stopped by the next ServiceAudio.
  void Reset(Intake intake);
  bool IsDiscarding() const;
  void Push(MediaMessagePtr message);
  // No more is expected for now, so what is queued plays out. A push takes that back.
  void EndOfData(bool announce = true);
  uint32_t QueuedTime() const;
  // For a change between live and buffered playback. Both move pictures and data only.
  void TakeOver(DirectQueue& direct);
  void HandOver(DirectQueue& direct);

  // ---- On the player thread ----

  // Starts and stops the sound, which is under the volume and pan of the clip or else of the root movie.
  void ServiceAudio(Timeline* clip);
  // While the buffer first fills, a copy of the first picture is given out ahead of its time.
  MediaMessagePtr PopVideo();
  // A paused stream gets one message after a reset or AllowDataWhilePaused.
  MediaMessagePtr PopData(bool paused);
  void AllowDataWhilePaused();
  // The timestamp of the message that was last given out, of any kind, if one has been since the last call.
  std::optional<uint32_t> TakeLastTimestamp();
  BufferEvents::Codes TakeBufferEvents();

  // For a file, which can be asked for just what is needed, and be held still.
  bool WantsMore() const;
  void SetHeld(bool held);
  void SetWallClock(uint32_t timestamp);

 private:
  struct WallOrigin {
    int64_t wallMs;
    uint32_t timestamp;
  };
  // All that a reset forgets.
  struct State {
    bool filling = true;
    bool ended = false;
    bool discarding = false;
    bool firstFramePending = true;
    bool dataWhilePaused = true;
    bool awaitsKeyFrame = true;
    bool soundIsCurrent = false;
    std::optional<WallOrigin> origin;
    std::optional<uint32_t> lastTimestamp;
  };

  bool FetchFrame(StreamChannel& channel) override;
  void StartSound(Timeline& owner);
  MediaMessagePtr Admit(MediaMessagePtr message);
  MediaMessagePtr Pop(MediaKind kind);
  MediaMessagePtr Preview(MediaKind kind);
  int64_t DueTime(MediaKind kind);
  int64_t ClockMs() const;
  bool CannotFill() const { return state_.ended || queues_.IsOverfull(); }
  void MarkEmpty();

  Player& player_;
  std::atomic<uint32_t> bufferTimeMs_ = 0;
  std::atomic<bool> recorded_ = false;
  std::atomic<int> audioCodec_ = 0;

  mutable std::mutex mutex_;
  State state_;
  MediaQueues queues_;
  BufferEvents events_;
  StreamAudioDecoder speechConverter_;
  std::optional<int64_t> heldSinceMs_;
  std::unique_ptr<BufferedSound> sound_;  // Only the player thread changes the pointer.
};

}  // namespace lirra
