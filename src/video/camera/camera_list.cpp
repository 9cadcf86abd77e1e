#include "video/camera/camera_list.h"

#include <utility>

#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_manager.h"
#include "video/camera/camera.h"
#include "video/camera/camera_device.h"
#include "video/camera/video_capture_manager.h"

namespace lirra {

CameraList::CameraList(Player& player) : player_(player) {}
CameraList::~CameraList() = default;

Camera* CameraList::Get(const std::optional<std::string>& name) {
  const bool isDefault = !name;
  CameraDevice* device = isDefault ? DefaultDevice() : player_.settings.CaptureDevices().DeviceByName(*name);
  if (!device) return nullptr;
  for (const auto& camera : cameras_) {
    if (&camera->Device() == device && camera->IsDefault() == isDefault &&
        Sandbox::CanAccessObjectQuietly(player_, camera->Object())) {
      return camera.get();
    }
  }
  ScriptObject* object = player_.NewObjectOfClass("Camera");
  if (!object) return nullptr;
  object->SetKind(NativeKind::Camera);
  return cameras_.emplace_back(new Camera(*object, *device, isDefault)).get();
}

CameraDevice* CameraList::DefaultDevice() {
  for (const auto& camera : cameras_) {
    if (camera->IsDefault()) return &camera->Device();
  }
  return ChosenDevice();
}

// The user's choice is kept by name, since indices change as devices come and go. The first device stands in.
CameraDevice* CameraList::ChosenDevice() {
  constexpr std::string_view kSetting = "defaultcamera";
  const auto devices = player_.settings.CaptureDevices().EnumerateDevices();
  if (devices.empty()) return nullptr;
  const std::string chosen = player_.settingsManager->GetSettingString(kSetting);
  if (chosen.empty()) player_.settingsManager->SetSettingString(kSetting, devices.front()->Name());
  for (const auto& device : devices) {
    if (device->Name() == chosen) return device.get();
  }
  return devices.front().get();
}

Camera* CameraList::FindByScriptObject(const ScriptObject* object) const {
  for (const auto& camera : cameras_) {
    if (&camera->Object() == object) return camera.get();
  }
  return nullptr;
}

bool CameraList::ServiceActivity() {
  bool shown = false;
  for (const auto& camera : Snapshot()) shown |= camera->ServiceFrame();
  return shown;
}

void CameraList::NotifyMuteStatus() {
  for (const auto& camera : Snapshot()) player_.settingsManager->SendMuteStatus(camera->Object(), "Camera");
}

void CameraList::ReselectDevices() {
  for (const auto& camera : Snapshot()) {
    if (CameraDevice* device = camera->IsDefault() ? ChosenDevice() : nullptr) camera->MoveTo(*device);
  }
}

void CameraList::Clear() {
  // A handler that hears of its camera's end may ask for another.
  while (!cameras_.empty()) {
    for (const auto& camera : std::exchange(cameras_, {})) camera->RemoveAllConsumers();
  }
}

}  // namespace lirra
