// The capture devices of the process. They are looked for when a movie first asks, again as long as there
// were none, and then keep their indices and settings for as long as the shared services last.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/memory.h"
#include "video/capture/processor_load.h"

namespace lirra {

class CameraDevice;
class CaptureSource;

class VideoCaptureManager : public Pooled {
 public:
  VideoCaptureManager();
  ~VideoCaptureManager();

  std::span<const std::unique_ptr<CameraDevice>> EnumerateDevices();
  // A device's name here is its index in plain decimal. Null for any other text.
  CameraDevice* DeviceByName(std::string_view name);
  CameraDevice& AddDevice(std::unique_ptr<CaptureSource> source);

 private:
  ProcessorLoad load_;
  std::vector<std::unique_ptr<CameraDevice>> devices_;
};

}  // namespace lirra
