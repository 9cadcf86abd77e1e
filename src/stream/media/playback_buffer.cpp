#include "stream/media/playback_buffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_mixer.h"
#include "stream/media/direct_queue.h"

namespace lirra {
namespace {

// A live speaker who has finished is heard at once, if there is this much to hear.
constexpr uint32_t kShortestUtteranceMs = 40;
constexpr uint32_t kLeastReadAheadMs = 100;
// A new channel is mixed some way ahead in one go, and must not run dry in doing so.
constexpr uint32_t kSoundStartReadAheadMs = 300;

}  // namespace

// The mixer reads the pointer for as long as the channel plays.
PlaybackBuffer::~PlaybackBuffer() {
  if (sound_) sound_->Channel()->Stop();
}

// ---- Filling ----

void PlaybackBuffer::Reset(Intake intake) {
  const std::lock_guard lock(mutex_);
  state_ = {};
  state_.discarding = intake == Intake::Discard;
  queues_.Clear();
  events_.Clear();
}

bool PlaybackBuffer::IsDiscarding() const {
  const std::lock_guard lock(mutex_);
  return state_.discarding;
}

void PlaybackBuffer::Push(MediaMessagePtr message) {
  const std::lock_guard lock(mutex_);
  message = Admit(std::move(message));
  if (!message) return;
  const bool endsUtterance = message->Kind() == MediaKind::Audio && message->Size() == 0 && !recorded_;
  queues_.Push(std::move(message));
  state_.ended = false;

  const uint32_t queued = queues_.QueuedTime();
  const bool isFull =
      queued >= bufferTimeMs_ || (endsUtterance && queued >= kShortestUtteranceMs) || queues_.IsOverfull();
  if (state_.filling && isFull) {
    state_.filling = false;
    events_.NoteFull();
  }
}

// The message as it is to be queued, if at all.
MediaMessagePtr PlaybackBuffer::Admit(MediaMessagePtr message) {
  if (state_.discarding || bufferTimeMs_ == 0) return nullptr;
  const MediaKind kind = message->Kind();
  if (queues_.IsOverfull()) {
    state_.awaitsKeyFrame |= kind == MediaKind::Video;
    return nullptr;
  }
  if (message->Size() == 0 || kind == MediaKind::Other) return message;
  if (kind == MediaKind::Audio) {
    if (!SoundFormat{message->Payload()[0]}.IsSupported()) return nullptr;
    return speechConverter_.ConvertSpeechToPcm(std::move(message));
  }
  if (FrameTypeOf(*message) == VideoFrameType::Key) state_.awaitsKeyFrame = false;
  return state_.awaitsKeyFrame ? nullptr : std::move(message);
}

void PlaybackBuffer::EndOfData(bool announce) {
  const std::lock_guard lock(mutex_);
  if (!std::exchange(state_.ended, true) && announce) events_.NoteFlush();
}

uint32_t PlaybackBuffer::QueuedTime() const {
  const std::lock_guard lock(mutex_);
  return queues_.QueuedTime();
}

bool PlaybackBuffer::WantsMore() const {
  const std::lock_guard lock(mutex_);
  if (queues_.IsOverfull()) return false;
  const uint32_t audioMs = queues_.QueuedTime(MediaKind::Audio);
  // A file may keep its sound well behind the pictures that go with it.
  if (state_.soundIsCurrent && audioMs < bufferTimeMs_) return true;
  const bool soundIsToStart = audioMs > 0 && !state_.soundIsCurrent;
  const uint32_t leastMs = soundIsToStart ? kSoundStartReadAheadMs : kLeastReadAheadMs;
  return queues_.QueuedTime() <= std::max(BufferTime(), leastMs);
}

void PlaybackBuffer::TakeOver(DirectQueue& direct) {
  {
    // The decoder has been following the stream, so it needs no key frame.
    const std::lock_guard lock(mutex_);
    state_.discarding = state_.awaitsKeyFrame = false;
  }
  for (const MediaKind kind : {MediaKind::Other, MediaKind::Video}) {
    while (MediaMessagePtr message = direct.Pop(kind, DirectQueue::kEverythingDue)) Push(std::move(message));
  }
}

void PlaybackBuffer::HandOver(DirectQueue& direct) {
  const std::lock_guard lock(mutex_);
  for (const MediaKind kind : {MediaKind::Other, MediaKind::Video}) {
    while (MediaMessagePtr message = queues_[kind].Pop()) direct.Push(std::move(message));
  }
}

// ---- Giving out ----

MediaMessagePtr PlaybackBuffer::PopVideo() {
  const std::lock_guard lock(mutex_);
  return Pop(MediaKind::Video);
}

MediaMessagePtr PlaybackBuffer::PopData(bool paused) {
  const std::lock_guard lock(mutex_);
  if (paused && !state_.dataWhilePaused) return nullptr;
  MediaMessagePtr message = Pop(MediaKind::Other);
  if (message || !paused) state_.dataWhilePaused = false;
  return message;
}

void PlaybackBuffer::AllowDataWhilePaused() {
  const std::lock_guard lock(mutex_);
  state_.dataWhilePaused = true;
}

std::optional<uint32_t> PlaybackBuffer::TakeLastTimestamp() {
  const std::lock_guard lock(mutex_);
  return std::exchange(state_.lastTimestamp, std::nullopt);
}

BufferEvents::Codes PlaybackBuffer::TakeBufferEvents() {
  const std::lock_guard lock(mutex_);
  return events_.TakeIfDue();
}

MediaMessagePtr PlaybackBuffer::Pop(MediaKind kind) {
  if (bufferTimeMs_ == 0) return nullptr;
  if (!state_.filling) state_.firstFramePending = false;
  if (MediaMessagePtr preview = state_.firstFramePending ? Preview(kind) : nullptr) return preview;

  const bool isLoneData = kind == MediaKind::Other && queues_[MediaKind::Video].empty();
  if (queues_[kind].empty() || (state_.filling && !CannotFill() && !isLoneData)) return nullptr;
  MediaMessagePtr message = queues_.PopDue(kind, DueTime(kind));
  if (!message) return nullptr;
  if (queues_.QueuedTime() == 0) {
    MarkEmpty();
    if (!state_.soundIsCurrent) state_.origin.reset();
  }
  state_.lastTimestamp = message->timestamp;
  return message;
}

// Before playback begins, the stream shows where it will: by its first picture, or at least by its time.
MediaMessagePtr PlaybackBuffer::Preview(MediaKind kind) {
  const MessageList& list = queues_[queues_[kind].empty() ? MediaKind::Audio : kind];
  if (list.empty()) return nullptr;
  if (list.Front().Kind() != MediaKind::Video) {
    state_.lastTimestamp = list.Front().timestamp;
    return nullptr;
  }
  state_.firstFramePending = false;
  return list.Front().Clone();
}

// The latest timestamp that may be given out. The kind has a message.
int64_t PlaybackBuffer::DueTime(MediaKind kind) {
  // Sound follows on from sound, whatever its timestamps. After silence it waits for its time.
  if (kind == MediaKind::Audio && !sound_->IsInSilence()) return UINT32_MAX;
  if (!state_.origin) state_.origin = {Clock::NowMs(), queues_[kind].Front().timestamp};
  return kind == MediaKind::Audio ? ClockMs() + sound_->PendingMs() : ClockMs() - 1;
}

int64_t PlaybackBuffer::ClockMs() const {
  const std::optional<double> heard = state_.soundIsCurrent ? sound_->ClockMs(!heldSinceMs_) : std::nullopt;
  return heard ? std::llround(*heard) : state_.origin->timestamp + Clock::NowMs() - state_.origin->wallMs;
}

void PlaybackBuffer::MarkEmpty() {
  if (!std::exchange(state_.filling, true)) events_.NoteEmpty();
}

void PlaybackBuffer::SetHeld(bool held) {
  const std::lock_guard lock(mutex_);
  if (held == heldSinceMs_.has_value()) return;
  const int64_t now = Clock::NowMs();
  // A seek may have set the origin anew in the meantime.
  if (!held && state_.origin) state_.origin->wallMs += now - std::max(*heldSinceMs_, state_.origin->wallMs);
  heldSinceMs_ = held ? std::optional(now) : std::nullopt;
}

void PlaybackBuffer::SetWallClock(uint32_t timestamp) {
  const std::lock_guard lock(mutex_);
  if (state_.origin) state_.origin = {Clock::NowMs(), timestamp};
}

// ---- Sound ----

void PlaybackBuffer::ServiceAudio(Timeline* clip) {
  std::unique_ptr<BufferedSound> finished;
  bool starts = false;
  {
    const std::lock_guard lock(mutex_);
    // A movie that stops all its sounds stops this one too, and the stream could not go on without it.
    if (sound_ && !sound_->Channel()->IsPlaying()) state_.soundIsCurrent = false;
    if (state_.soundIsCurrent) {
      sound_->FreePlayedMessages();
    } else {
      finished = std::move(sound_);
      starts = !queues_[MediaKind::Audio].empty() && (!state_.filling || CannotFill());
    }
  }
  finished.reset();
  Timeline* root = player_.rootMovie;
  if (starts && root) StartSound(*root);
  if (sound_) sound_->Channel()->SetTransformClip(clip ? clip : root);
}

void PlaybackBuffer::StartSound(Timeline& owner) {
  auto sound = std::make_unique<BufferedSound>(owner, static_cast<SoundFeed&>(*this));
  const bool playing = player_.settings.Mixer().AddChannel(sound->Channel(), player_.CurrentContentVersion());
  const std::lock_guard lock(mutex_);
  sound_ = std::move(sound);
  state_.soundIsCurrent = playing;
  if (!playing) queues_[MediaKind::Audio].Clear();
}

bool PlaybackBuffer::FetchFrame(StreamChannel&) {
  const std::lock_guard lock(mutex_);
  if (!state_.soundIsCurrent) return false;
  if (heldSinceMs_) {
    sound_->Hold();
    return false;
  }
  MediaMessagePtr message = Pop(MediaKind::Audio);
  if (message && message->Size() > 0) {
    audioCodec_ = static_cast<int>(SoundFormat{message->Payload()[0]}.Codec());
    sound_->Play(std::move(message));
  } else if (message || sound_->IsInSilence() || CannotFill()) {
    // With no sound to wait for, time has to go on for the pictures that are left.
    sound_->PlaySilence();
  } else {
    MarkEmpty();
    sound_->Hold();
    return false;
  }
  return true;
}

}  // namespace lirra
