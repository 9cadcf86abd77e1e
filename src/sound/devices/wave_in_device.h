// Records mono sound from one device, for a thread that takes it block by block. When the reader falls too
// far behind, what is recorded meanwhile is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/sync_event.h"
#include "sound/devices/sdl_audio.h"

namespace lirra {

class WaveInDevice {
 public:
  // Null when the device cannot be opened at that rate.
  static std::unique_ptr<WaveInDevice> Open(const std::string& name, int sampleRate, int blockSamples);

  // Empty when no block arrives within a short while. Valid until the next call.
  std::span<int16_t> Read();

 private:
  explicit WaveInDevice(int blockSamples);
  void Record(std::span<const int16_t> samples);
  bool TakeBlock();

  std::vector<int16_t> block_;
  std::mutex mutex_;
  std::vector<int16_t> recorded_;
  SyncEvent arrival_;
  std::unique_ptr<SdlDevice> device_;  // Last, so that its thread ends first.
};

}  // namespace lirra
