// The one way to the loudspeakers: 44.1 kHz, 16 bits, left and right in turn. The mixer and each stream
// player are its voices, which are added up as the device asks for samples. The device is open only while
// some voice holds it.
//
// Closing waits for the device's thread, so Hold and Release must not be called under a lock that a voice
// takes in AddSamplesTo.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sound/devices/sdl_audio.h"

namespace lirra {

class AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  class Voice {
   public:
    // On the device's thread.
    virtual void AddSamplesTo(std::span<int16_t> out) = 0;

   protected:
    ~Voice() = default;
  };

  void AddVoice(Voice& voice);
  void RemoveVoice(Voice& voice);

  // False when no device can be opened.
  bool Hold();
  void Release();

  // From now on the host stands in for the device and calls Render itself.
  void DisconnectDevice() { disconnected_ = true; }
  bool IsDisconnected() const { return disconnected_; }
  void Render(std::span<int16_t> out);

 private:
  bool OpenDevice();

  std::mutex voicesMutex_;
  std::vector<Voice*> voices_;

  std::atomic<bool> disconnected_ = false;
  std::mutex deviceMutex_;
  int holds_ = 0;
  int64_t nextAttemptMs_ = 0;
  std::optional<SdlAudio> library_;  // Kept between sounds, since it is slow to start.
  std::unique_ptr<SdlDevice> device_;
};

}  // namespace lirra
