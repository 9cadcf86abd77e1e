// The native side of one Microphone object: who consumes the audio of its device, and whether its movie may
// have it. Only the player thread can ask the privacy settings; the capture thread goes by their last answer.
#pragma once

#include <atomic>
#include <mutex>

#include "foundation/gc/rooted.h"
#include "foundation/memory.h"
#include "sound/audio_source.h"
#include "stream/media/media_consumer_list.h"

namespace lirra {

class MediaMessage;
class MicrophoneDevice;
class NetStream;
class ScriptObject;

class Microphone final : public AudioSource, public Pooled {
 public:
  // A default microphone follows the user's choice of device.
  Microphone(ScriptObject& object, MicrophoneDevice& device, bool isDefault);
  ~Microphone();

  ScriptObject& Object() const { return *object_; }
  MicrophoneDevice& Device() const { return *device_; }
  bool IsDefault() const { return isDefault_; }
  void MoveTo(MicrophoneDevice& device);

  // The stream's PublishAudio is called on the capture thread until it is removed, which clears its link.
  // Adding a consumer may ask the user. Neither may be done under a lock that PublishAudio takes.
  void AddPublisher(NetStream& stream, Microphone*& link);
  void RemovePublisher(NetStream& stream);
  void AddListener(Timeline& clip, AudioSource*& link, int version) override;
  void RemoveListener(Timeline& clip) override;

  bool IsMuted() const;
  // Asks the privacy settings again, and starts or stops the device accordingly.
  void UpdateCapture();
  bool WantsAudio() const { return allowed_ && HasConsumers(); }
  // Calls "onActivity" if that is due.
  void ReportActivity();

  // On the capture thread.
  void NoteActivityChange() { activityChanged_ = true; }
  void SendPacket(const MediaMessage& message);

 private:
  bool HasConsumers() const { return !publishers_.IsEmpty() || !listeners_.IsEmpty(); }
  bool IsDenied(bool ask) const;

  const RootedObject<ScriptObject> object_;
  MicrophoneDevice* device_;
  const bool isDefault_;
  std::atomic<bool> allowed_ = false;
  std::atomic<bool> activityChanged_ = false;

  std::mutex consumersMutex_;
  MediaConsumerList<NetStream, Microphone> publishers_;
  MediaConsumerList<Timeline, AudioSource> listeners_;
};

}  // namespace lirra
