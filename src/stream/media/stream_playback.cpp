#include "stream/media/stream_playback.h"

#include <algorithm>
#include <utility>

#include "player/movie/timeline.h"

namespace lirra {

void StreamPlayback::Receive(MediaMessagePtr message) {
  const std::lock_guard lock(modeMutex_);
  if (!IsLive()) return buffer_.Push(std::move(message));
  message->Kind() == MediaKind::Audio ? PlayAudioNow(*message) : direct_.Push(std::move(message));
}

void StreamPlayback::PlayAudioNow(const MediaMessage& message) {
  if (message.Size() > 0) {
    const SoundFormat format{message.Payload()[0]};
    if (!format.IsSupported()) return;
    buffer_.SetAudioCodec(static_cast<int>(format.Codec()));
  }
  const std::lock_guard lock(listenersMutex_);
  NoteTime(message.timestamp);
  for (Timeline* clip : listeners_) clip->FeedStreamAudio(message);
  if (listeners_.IsEmpty()) ownSound_.PushAudioMessage(message);
}

void StreamPlayback::ChangeBufferTime(uint32_t ms) {
  const std::lock_guard lock(modeMutex_);
  const bool wasLive = IsLive();
  buffer_.SetBufferTime(ms);
  if (wasLive == IsLive()) return;
  if (wasLive) return buffer_.TakeOver(direct_);

  buffer_.HandOver(direct_);
  Reset(Intake::Discard);
  const std::lock_guard listenersLock(listenersMutex_);
  LiveSound().ResetJitterEstimate();
}

void StreamPlayback::Reset(Intake intake) {
  buffer_.Reset(intake);
  AllowTimeJump();
}

void StreamPlayback::Clear(Intake intake) {
  Reset(intake);
  direct_.Clear();
  ServiceAudio();
}

void StreamPlayback::ServiceAudio() { buffer_.ServiceAudio(listeners_.First()); }

MediaMessagePtr StreamPlayback::PopData(bool paused) {
  MediaMessagePtr message = IsLive() ? direct_.Pop(MediaKind::Other, LiveClock()) : buffer_.PopData(paused);
  if (message) NoteTime(message->timestamp);
  return message;
}

MediaMessagePtr StreamPlayback::PopVideo() {
  return IsLive() ? direct_.Pop(MediaKind::Video, LiveClock()) : buffer_.PopVideo();
}

// ---- Time ----

double StreamPlayback::Time() const {
  const std::lock_guard lock(timeMutex_);
  return time_;
}

void StreamPlayback::SetTime(double seconds) {
  const std::lock_guard lock(timeMutex_);
  time_ = seconds;
}

void StreamPlayback::AllowTimeJump() {
  const std::lock_guard lock(timeMutex_);
  timeMayJump_ = true;
}

void StreamPlayback::NotePictureTime(std::optional<uint32_t> timestamp) {
  if (const std::optional<uint32_t> last = buffer_.TakeLastTimestamp()) NoteTime(*last);
  if (timestamp) NoteTime(*timestamp);
}

void StreamPlayback::NoteTime(uint32_t timestamp) {
  if (IsLive()) {
    const uint32_t heard = LiveSound().ClockMs();
    return SetTime((LiveSound().IsRunning() ? heard : std::max(heard, timestamp)) / 1000.0);
  }
  const bool discarding = buffer_.IsDiscarding();
  const double seconds = timestamp / 1000.0;
  const std::lock_guard lock(timeMutex_);
  // Sound is taken ahead of the pictures, and a recording must not seem to run backwards for that.
  time_ = buffer_.IsRecorded() && !timeMayJump_ ? std::max(time_, seconds) : seconds;
  if (!discarding) timeMayJump_ = false;
}

// ---- Live sound ----

StreamSoundPlayer& StreamPlayback::LiveSound() {
  const Timeline* clip = listeners_.First();
  return clip ? *clip->StreamAudioIfAny() : ownSound_;
}

int64_t StreamPlayback::LiveClock() {
  const StreamSoundPlayer& sound = LiveSound();
  return sound.IsRunning() ? sound.ClockMs() : DirectQueue::kEverythingDue;
}

uint32_t StreamPlayback::LiveDelay() {
  return std::max<uint32_t>(LiveSound().QueuedMs(), direct_.QueuedTime());
}

void StreamPlayback::AddListener(Timeline& clip, AudioSource*& link) {
  const std::lock_guard lock(listenersMutex_);
  listeners_.Add(clip, link);
}

void StreamPlayback::RemoveListener(Timeline& clip) {
  const std::lock_guard lock(listenersMutex_);
  listeners_.Remove(clip);
}

}  // namespace lirra
