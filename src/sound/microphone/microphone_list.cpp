#include "sound/microphone/microphone_list.h"

#include <algorithm>

#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/sandbox.h"
#include "script/objects/script_object.h"
#include "sound/devices/audio_device_registry.h"
#include "sound/devices/sdl_audio.h"
#include "sound/microphone/microphone.h"
#include "sound/microphone/microphone_device.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

std::optional<int> IndexOfDeviceName(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<int>(found - names.begin());
}

}  // namespace

const MicrophoneList::DeviceList& MicrophoneList::Devices() {
  if (!devices_) {
    const SdlAudio audio;
    devices_ = DeviceList{audio.RecordingDevices()};
    devices_->preferred = IndexOfDeviceName(devices_->names, audio.DefaultRecordingDevice()).value_or(0);
  }
  return *devices_;
}

std::string MicrophoneList::PreferredDeviceName() {
  return DeviceNames().empty() ? "" : DeviceNames()[Devices().preferred];
}

int MicrophoneList::DefaultDevice() {
  const std::string chosen = player_.settingsManager->GetSettingString("defaultmicrophone");
  return IndexOfDeviceName(DeviceNames(), chosen).value_or(Devices().preferred);
}

MicrophoneDevice* MicrophoneList::DeviceAt(int index) {
  if (index < 0 || index >= std::ssize(DeviceNames())) return nullptr;
  const std::string name = DeviceNames()[index];
  const int gain = player_.settingsManager->GetSettingInt("gain");
  const bool suppressEcho = player_.settingsManager->GetSettingBool("echosuppression");
  return &player_.settings.AudioDevices().GetOrCreateMicrophone(index, name, gain, suppressEcho);
}

ScriptObject* MicrophoneList::Get(int index) {
  const bool isDefault = index == kDefaultIndex;
  if (isDefault) index = DefaultDevice();
  for (const auto& microphone : microphones_) {
    if (microphone->Device().Index() == index && microphone->IsDefault() == isDefault &&
        Sandbox::CanAccessObjectQuietly(player_, microphone->Object()))
      return &microphone->Object();
  }
  MicrophoneDevice* device = DeviceAt(index);
  ScriptObject* object = device ? player_.NewObjectOfClass("Microphone") : nullptr;
  if (!object) return nullptr;
  object->SetKind(NativeKind::Microphone);
  microphones_.emplace(microphones_.begin(), new Microphone(*object, *device, isDefault));
  return object;
}

Microphone* MicrophoneList::FindByScriptObject(const ScriptObject* object) const {
  for (const auto& microphone : microphones_) {
    if (&microphone->Object() == object) return microphone.get();
  }
  return nullptr;
}

void MicrophoneList::ServiceActivity() {
  for (const auto& microphone : Snapshot()) microphone->ReportActivity();
}

void MicrophoneList::ReleaseAll() {
  // No script runs before a denial has taken effect.
  for (const auto& microphone : Snapshot()) microphone->UpdateCapture();
  for (const auto& microphone : Snapshot())
    player_.settingsManager->SendMuteStatus(microphone->Object(), "Microphone");
}

void MicrophoneList::ApplySettings() {
  for (const auto& microphone : Snapshot()) {
    MicrophoneDevice* device = microphone->IsDefault() ? DeviceAt(DefaultDevice()) : nullptr;
    if (device) microphone->MoveTo(*device);
  }
}

void MicrophoneList::ApplyGainSettings() {
  const int gain = player_.settingsManager->GetSettingInt("gain");
  const bool suppressEcho = player_.settingsManager->GetSettingBool("echosuppression");
  for (const auto& microphone : microphones_) microphone->Device().ApplyStoredSettings(gain, suppressEcho);
}

void MicrophoneList::Clear() {
  microphones_.clear();
  devices_.reset();
}

}  // namespace lirra
