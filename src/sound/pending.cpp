// Operations that are declared and called, but not built yet.

#include "sound/microphone_list.h"
#include "sound/sound_channel.h"
#include "sound/sound_mixer.h"
#include "sound/stream_sound_player.h"

namespace lirra {

void SoundMixer::DisconnectDevice() {}
void SoundMixer::PullOutput(std::span<int16_t>) {}
void SoundMixer::StopAll() {}
void SoundMixer::StopMovieSounds(Timeline&) {}
void SoundMixer::ReleaseMovie(Timeline&) {}
MicrophoneList::MicrophoneList(Player&) {}
void MicrophoneList::Clear() {}
void MicrophoneList::ServiceActivity() {}
bool SoundMixer::AddChannel(std::shared_ptr<SoundChannel>, int) { return {}; }
void SoundMixer::StopSound(const SoundInfo&) {}
std::shared_ptr<SoundChannel> SoundChannel::Create(Player&, Timeline&, const SoundInfo&) {
  return std::shared_ptr<SoundChannel>(new SoundChannel);
}
void SoundChannel::Stop() {}
bool SoundChannel::IsPlaying() const { return {}; }
bool SoundChannel::IsHeld() const { return {}; }
int SoundChannel::StreamFrame() const { return {}; }
void SoundChannel::SetUpDecoder(bool) {}
void SoundChannel::SkipSamples(int) {}
StreamSoundPlayer::StreamSoundPlayer(Player&, NetStream*) {}
NetStream* StreamSoundPlayer::Source() const { return {}; }
bool StreamSoundPlayer::PushAudioMessage(MediaMessage&, Timeline*) { return {}; }
std::vector<RootedPtr<ClipRef>> SoundMixer::TakeFinishedSounds(Player&) { return {}; }

}  // namespace lirra
#include "sound/audio_attachment.h"
void lirra::AttachAudio(Timeline&, ScriptObject*) {}
