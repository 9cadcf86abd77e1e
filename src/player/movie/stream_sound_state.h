// The sound that is interleaved with a timeline's frames. Once its channel plays, the mixer reads ahead
// through the tags with a cursor of its own, and the frame cycle keeps the timeline in step with what has
// been heard.
//
// FetchFrame runs on the mixer thread. It touches only the cursor, the channel and the bytes that have
// arrived, and posts whatever concerns the movie to the player thread. The player thread leaves the cursor
// alone while there is a channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/memory.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/shared_ref.h"
#include "player/movie/tag_code.h"
#include "sound/codecs/sound_info.h"
#include "sound/sound_transform.h"
#include "sound/stream_channel.h"

namespace lirra {

class Movie;
class MovieStream;

class StreamSoundState final : public Pooled, public SoundFeed {
 public:
  explicit StreamSoundState(Timeline& timeline) : timeline_(timeline) {}

  // From the body of a stream-format tag.
  void ReadFormat(MovieStream& stream);
  // Starts the channel with the block whose tag begins at this file offset.
  void Start(int32_t blockTag);
  void Stop();
  void Reset();
  // The playhead has jumped: the next block does not continue the last.
  void NoteJump() { jumped_ = true; }
  StreamChannel* Channel() const { return channel_.get(); }
  const SoundInfo& Format() const { return format_; }

  // Hands the channel the blocks of the next frame. False when it must wait for more of the movie.
  bool FetchFrame(StreamChannel& channel) override;
  bool HasEnded() const override { return ended_; }

  SoundTransform transform;  // Of all sounds of the clip and its children.

 private:
  struct Cursor {
    Movie* movie = nullptr;
    SharedRef<Timeline> timeline;
    BufferRef tags;  // From the next tag on.
    SoundInfo format;
    int frame = 0;
    int frameInterval = 0;
    bool isLoadedSound = false;
    bool starved = false;  // The next fetch first waits for the movie to get ahead.
    bool latencyPending = false;
  };

  bool HasBufferedEnough() const;
  void FeedBlock(StreamChannel& channel, MovieStream& stream);
  void PostToPlayer(TagCode code, const MovieStream& stream) const;

  Timeline& timeline_;
  SoundInfo format_;
  std::shared_ptr<StreamChannel> channel_;
  std::atomic<bool> jumped_ = true;
  std::atomic<bool> ended_ = false;
  Cursor cursor_;
};

}  // namespace lirra
