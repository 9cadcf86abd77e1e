// The stream players and the recording devices of the whole process. A recording device, once asked for,
// keeps its settings until the services are torn down.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lirra {

class MicrophoneDevice;
class SoundMixer;
class StreamSoundPlayer;

class AudioDeviceRegistry {
 public:
  explicit AudioDeviceRegistry(SoundMixer& mixer);
  ~AudioDeviceRegistry();

  void AddPlayer(StreamSoundPlayer& streamPlayer);
  void RemovePlayer(StreamSoundPlayer& streamPlayer);
  void PublishTransforms();
  // Whether a microphone may be hearing the loudspeakers. From any thread.
  bool IsAnythingPlaying() const;

  // The gain and the echo suppression apply only to a device that is new.
  MicrophoneDevice& GetOrCreateMicrophone(int index, const std::string& name, double gain, bool suppressEcho);

 private:
  SoundMixer& mixer_;
  mutable std::mutex playersMutex_;
  std::vector<StreamSoundPlayer*> players_;
  std::vector<std::unique_ptr<MicrophoneDevice>> microphones_;
};

}  // namespace lirra
