#include "player/movie/stream_sound_state.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/event_queue.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "player/movie/tag_dispatcher.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_mixer.h"

namespace lirra {
namespace {

constexpr int kSpeechSamplesPerByte = 4;
// For a movie whose frames last less than a millisecond.
constexpr int kFallbackBufferFrames = 100;

}  // namespace

void StreamSoundState::ReadFormat(MovieStream& stream) {
  stream.Skip(1);  // The format that the author suggests for mixing.
  format_.format = {stream.ReadU8()};
  format_.samples = stream.ReadU16();
  format_.seek = format_.format.Codec() == SoundCodec::Mp3 ? stream.ReadS16() : 0;
}

void StreamSoundState::Start(int32_t blockTag) {
  Player& player = timeline_.player;
  if (channel_ || !player.frame.timerStarted || !format_.format.IsSupported()) return;
  Movie& movie = *timeline_.movie;
  cursor_ = {.movie = &movie,
             .timeline = timeline_.Ref(),
             .tags = timeline_.Tags().From(blockTag),
             .format = format_,
             .frame = timeline_.currentFrame,
             .frameInterval = movie.frameInterval,
             .isLoadedSound = movie.load.flags.streamSound,
             .starved = timeline_.IsMainTimeline()};
  ended_ = false;
  channel_ = StreamChannel::Create(timeline_, *this, format_);
  channel_->AddSamplesHeard(int64_t{format_.samples} * std::max(timeline_.currentFrame, 0));
  channel_->ReportTo(movie.load.soundTarget);
  player.display->streamSounds.Add(timeline_);
  if (!player.settings.Mixer().AddChannel(channel_, player.rootMovie->ContentVersion())) Stop();
}

void StreamSoundState::Stop() {
  if (!channel_) return;
  channel_->Stop();
  channel_.reset();
  cursor_ = {};
  timeline_.player.display->streamSounds.Remove(timeline_);
}

void StreamSoundState::Reset() {
  Stop();
  format_ = {};
}

bool StreamSoundState::FetchFrame(StreamChannel& channel) {
  if (ended_ || (cursor_.starved && !HasBufferedEnough())) return false;
  cursor_.starved = false;
  MovieStream stream(cursor_.tags);
  const int32_t available = stream.TagEnd();
  for (;;) {
    const TagCode code = stream.ReadTagHeader(available);
    if (code == TagCode::Incomplete) {
      int64_t since = cursor_.movie->load.streamStartTime;
      if (since != LoadState::kStreamComplete) {
        cursor_.movie->load.streamStartTime.compare_exchange_strong(since, Clock::NowMs());
      }
      cursor_.starved = true;
      return available == cursor_.tags.buffer->Capacity() || available == cursor_.tags.end;
    }
    if (code == TagCode::Corrupt || code == TagCode::Sound || code == TagCode::PlaySound)
      PostToPlayer(code, stream);
    if (code == TagCode::StreamBlock) FeedBlock(channel, stream);
    if (code == TagCode::Corrupt || code == TagCode::End) {
      ended_ = true;
      return code == TagCode::End;
    }
    stream.SkipToTagEnd();
    cursor_.tags.offset = stream.Position();
    if (code == TagCode::ShowFrame) {
      ++cursor_.frame;
      return true;
    }
  }
}

bool StreamSoundState::HasBufferedEnough() const {
  const int64_t bufferMs = int64_t{timeline_.player.soundBufferSeconds} * 1000;
  if (cursor_.isLoadedSound) {
    const int64_t since = cursor_.movie->load.streamStartTime;
    return since == LoadState::kStreamComplete || Clock::NowMs() - since >= bufferMs;
  }
  const int64_t bufferFrames =
      cursor_.frameInterval < 1 ? kFallbackBufferFrames : bufferMs / cursor_.frameInterval;
  return cursor_.tags.buffer->IsFull() || cursor_.movie->framesLoaded >= cursor_.frame + bufferFrames;
}

void StreamSoundState::FeedBlock(StreamChannel& channel, MovieStream& stream) {
  SoundInfo block = cursor_.format;
  const bool isMp3 = block.format.Codec() == SoundCodec::Mp3;
  int samples = block.format.IsSpeech() ? stream.TagBytesLeft() * kSpeechSamplesPerByte : block.samples;
  if (isMp3) {
    if (stream.TagBytesLeft() < 4) return;
    samples = stream.ReadU16();
    // A negative seek count is a wait before the sound goes on.
    channel.SetSilenceOfFrame(-stream.ReadS16());
  }
  block.data = stream.ReadBytes(stream.TagBytesLeft());

  // The decoder would drop the latency at every block; it is due once after a jump, from real samples.
  const bool jumped = jumped_.exchange(false);
  const int32_t latency = std::exchange(block.seek, 0);
  channel.PlayBlock(block, samples, jumped);
  cursor_.latencyPending |= jumped && isMp3;
  if (samples > 0 && std::exchange(cursor_.latencyPending, false)) channel.SkipSamples(std::max(latency, 0));
}

void StreamSoundState::PostToPlayer(TagCode code, const MovieStream& stream) const {
  const BufferRef body{cursor_.tags.buffer, stream.Position(), stream.TagEnd()};
  timeline_.player.settings.Events()->Post([owner = cursor_.timeline, code, body] {
    Timeline* timeline = owner.Get();
    if (timeline && timeline->Tags().buffer == body.buffer)
      TagDispatcher(*timeline).RunForStreamSound(code, body);
  });
}

}  // namespace lirra
