#include "sound/devices/audio_device_registry.h"

#include <algorithm>

#include "sound/microphone/microphone_device.h"
#include "sound/sound_mixer.h"
#include "sound/stream_sound_player.h"

namespace lirra {

AudioDeviceRegistry::AudioDeviceRegistry(SoundMixer& mixer) : mixer_(mixer) {}

AudioDeviceRegistry::~AudioDeviceRegistry() = default;

void AudioDeviceRegistry::AddPlayer(StreamSoundPlayer& streamPlayer) {
  const std::lock_guard lock(playersMutex_);
  players_.push_back(&streamPlayer);
}

void AudioDeviceRegistry::RemovePlayer(StreamSoundPlayer& streamPlayer) {
  const std::lock_guard lock(playersMutex_);
  std::erase(players_, &streamPlayer);
}

void AudioDeviceRegistry::PublishTransforms() {
  const std::lock_guard lock(playersMutex_);
  for (StreamSoundPlayer* streamPlayer : players_) streamPlayer->PublishTransform();
}

bool AudioDeviceRegistry::IsAnythingPlaying() const {
  const std::lock_guard lock(playersMutex_);
  return mixer_.IsOpen() || std::any_of(players_.begin(), players_.end(), [](const StreamSoundPlayer* each) {
           return !each->LastMessageWasEmpty();
         });
}

MicrophoneDevice& AudioDeviceRegistry::GetOrCreateMicrophone(int index, const std::string& name, double gain,
                                                             bool suppressEcho) {
  for (const auto& device : microphones_) {
    if (device->Index() == index) return *device;
  }
  MicrophoneDevice& device =
      *microphones_.emplace_back(std::make_unique<MicrophoneDevice>(*this, index, name));
  device.ApplyStoredSettings(gain, suppressEcho);
  return device;
}

}  // namespace lirra
