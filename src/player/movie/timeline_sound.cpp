// The sounds of a timeline: event sounds, its own stream, and audio fed from a network stream or microphone.

#include "foundation/numbers/int_conversion.h"
#include "platform/clock.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "sound/audio_source.h"
#include "sound/event_channel.h"
#include "sound/stream_sound_player.h"

namespace lirra {

bool Timeline::StartSound(uint16_t id, const SoundStart& start, ClipRef* completion) {
  CharacterRecord* record = movie ? movie->FindCharacter(id) : nullptr;
  return EventChannel::Start(*this, record, start, player.CurrentContentVersion(), completion);
}

bool Timeline::StartSound(uint16_t id, double startSeconds, int loops, ClipRef* completion) {
  SoundStart start;
  if (startSeconds > 0) start.inPoint = TruncateToInt32(startSeconds * SoundStart::kPositionsPerSecond);
  if (loops > 0) start.loops = loops;
  return StartSound(id, start, completion);
}

StreamSoundState& Timeline::GetStreamSoundState() {
  if (!streamSound_) streamSound_ = std::make_unique<StreamSoundState>(*this);
  return *streamSound_;
}

void Timeline::StopStreamSound() {
  if (streamSound_) streamSound_->Stop();
}

void Timeline::AttachAudio(AudioSource* source) {
  if (disposed_ || source == audioSource_) return;
  DetachAudio();
  if (!source) return;
  streamAudio_ = std::make_unique<StreamSoundPlayer>(player, this);
  audioSource_ = source;
  source->AddListener(*this, audioSource_, player.CurrentContentVersion());
}

void Timeline::DetachAudio() {
  if (!audioSource_) return;
  audioSource_->RemoveListener(*this);
  // What has been held back is played out.
  FeedStreamAudio(MediaMessage(RtmpMessageType::Audio, Clock::Now31()));
}

void Timeline::FeedStreamAudio(const MediaMessage& message) {
  if (streamAudio_) streamAudio_->PushAudioMessage(message);
}

}  // namespace lirra
