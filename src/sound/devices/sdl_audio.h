// The system's sound devices, through SDL. Samples are signed and 16 bits wide; SDL converts between the rate
// and channels asked for and whatever the hardware has.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lirra {

// The library runs while one of these exists.
class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  std::vector<std::string> RecordingDevices() const;
  // Empty when the system does not say.
  std::string DefaultRecordingDevice() const;

 private:
  friend class SdlDevice;

  bool running_;
};

// An open, running device. Destroying it waits for a transfer that is under way.
class SdlDevice {
 public:
  struct Request {
    bool records = false;
    std::string name{};  // Empty for the system's default.
    int sampleRate = 0;
    int channels = 0;
    int framesPerTransfer = 0;
  };
  // On the device's thread: fills the samples to be played, or takes the recorded ones.
  using Transfer = std::function<void(std::span<int16_t>)>;

  // Null when there is no such device.
  static std::unique_ptr<SdlDevice> Open(const Request& request, Transfer transfer);
  ~SdlDevice();

 private:
  SdlDevice() = default;

  SdlAudio library_;
  Transfer transfer_;
  uint32_t id_ = 0;
};

}  // namespace lirra
