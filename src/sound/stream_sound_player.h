// Plays the audio messages of a live stream or a microphone as they come, past the mixer. It queues as much
// as the unevenness of their arrival calls for, catches up by thinning or dropping audio when more has
// gathered, and gives the time of what is being heard.
//
// It is made and destroyed, which shuts it down, on the player thread. Everything else is for any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "foundation/memory.h"
#include "sound/codecs/sound_decoder.h"
#include "sound/devices/wave_out_device.h"
#include "sound/jitter_estimator.h"
#include "sound/sound_transform.h"
#include "sound/stream_audio_decoder.h"

namespace lirra {

class AudioDeviceRegistry;
class Player;
class Timeline;

class StreamSoundPlayer : public Pooled {
 public:
  // The volume and pan of the clip apply, if there is one. It must outlive the stream player.
  explicit StreamSoundPlayer(Player& player, const Timeline* clip = nullptr);
  ~StreamSoundPlayer();

  // An empty message ends a stretch of audio: what is held back is played.
  void PushAudioMessage(const MediaMessage& message);
  void ResetJitterEstimate();

  // In the time of the messages. It stands still while nothing is heard.
  uint32_t ClockMs() const { return device_.ClockMs(); }
  bool IsRunning() const { return !device_.IsHeld(); }
  int QueuedMs() const { return device_.QueuedMs(); }
  bool IsActive() const { return !lastEmpty_ || QueuedMs() > 0; }
  bool LastMessageWasEmpty() const { return lastEmpty_; }

  // On the player thread, when a sound transform has changed.
  void PublishTransform();

 private:
  bool SkipsAudio(std::span<const uint8_t> payload);
  bool PrepareFor(SoundFormat format);
  bool PlayBlock(uint32_t frames, uint32_t timestamp);

  AudioDeviceRegistry& registry_;
  const Timeline* const clip_;
  WaveOutDevice device_;
  std::atomic<bool> lastEmpty_ = true;

  std::mutex transformMutex_;
  SoundTransform transform_;

  std::mutex pushMutex_;  // Guards the rest.
  JitterEstimator jitter_;
  int64_t skipMs_ = 0;
  bool convertsSpeech_;
  StreamAudioDecoder speechConverter_;
  SoundFormat format_;
  std::unique_ptr<SoundDecoder> decoder_;
  std::vector<int16_t> samples_;
};

}  // namespace lirra
