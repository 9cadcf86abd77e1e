// Operations that are declared and called, but not built yet.

#include "sound/microphone_list.h"
#include "sound/sound_mixer.h"

namespace lirra {

void SoundMixer::DisconnectDevice() {}
void SoundMixer::PullOutput(std::span<int16_t>) {}
void SoundMixer::StopAll() {}
void SoundMixer::StopMovieSounds(Timeline&) {}
void SoundMixer::ReleaseMovie(Timeline&) {}
MicrophoneList::MicrophoneList(Player&) {}
void MicrophoneList::Clear() {}
void MicrophoneList::ServiceActivity() {}

}  // namespace lirra
