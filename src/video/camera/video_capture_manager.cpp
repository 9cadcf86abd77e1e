#include "video/camera/video_capture_manager.h"

#include <string>
#include <utility>

#include "video/camera/camera_device.h"
#include "video/capture/v4l2_source.h"

namespace lirra {

VideoCaptureManager::VideoCaptureManager() = default;
VideoCaptureManager::~VideoCaptureManager() = default;

std::span<const std::unique_ptr<CameraDevice>> VideoCaptureManager::EnumerateDevices() {
  if (devices_.empty()) {
    for (std::unique_ptr<CaptureSource>& source : V4l2Source::FindAll()) AddDevice(std::move(source));
  }
  return devices_;
}

CameraDevice* VideoCaptureManager::DeviceByName(std::string_view name) {
  for (const auto& device : EnumerateDevices()) {
    if (std::to_string(device->Index()) == name) return device.get();
  }
  return nullptr;
}

CameraDevice& VideoCaptureManager::AddDevice(std::unique_ptr<CaptureSource> source) {
  const auto index = static_cast<int>(devices_.size());
  return *devices_.emplace_back(std::make_unique<CameraDevice>(index, std::move(source), load_));
}

}  // namespace lirra
