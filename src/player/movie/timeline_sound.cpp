// The sounds of a timeline: event sounds, its own stream, and audio fed from a network stream or microphone.

#include "foundation/numbers/int_conversion.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/stream_sound_state.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "sound/sound_channel.h"
#include "sound/sound_mixer.h"
#include "sound/stream_sound_player.h"

namespace lirra {

bool Timeline::StartSound(uint16_t id, const SoundStart& start, ClipRef* completion) {
  CharacterRecord* record = movie ? movie->FindCharacter(id) : nullptr;
  auto* sound = record ? record->As<SoundCharacter>() : nullptr;
  if (!sound) return false;
  const auto channel = SoundChannel::Create(player, *this, sound->info);
  channel->character = record->shared_from_this();
  channel->start = start;
  channel->soundObject = completion;
  return player.settings.Mixer().AddChannel(channel, player.CurrentContentVersion());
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

bool Timeline::FeedStreamAudio(MediaMessage& message, NetStream* source) {
  if (disposed_) return false;
  if (streamAudio_ && streamAudio_->Source() != source) streamAudio_.reset();
  if (!streamAudio_) streamAudio_ = std::make_unique<StreamSoundPlayer>(player, source);
  return streamAudio_->PushAudioMessage(message, this);
}

}  // namespace lirra
