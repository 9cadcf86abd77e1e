// The microphones that a player's movies have asked for. They last until the player is reset.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lirra {

class Microphone;
class MicrophoneDevice;
class Player;
class ScriptObject;

class MicrophoneList {
 public:
  static constexpr int kDefaultIndex = -1;

  explicit MicrophoneList(Player& player) : player_(player) {}

  // The object for a device, which is made unless the running movie may use an earlier one. Null without such
  // a device.
  ScriptObject* Get(int index);
  // Null unless the object is one of this list's.
  Microphone* FindByScriptObject(const ScriptObject* object) const;
  // In UTF-8.
  const std::vector<std::string>& DeviceNames() { return Devices().names; }
  // The system's choice; empty without any device.
  std::string PreferredDeviceName();

  // Once a frame.
  void ServiceActivity();
  bool IsEmpty() const { return microphones_.empty(); }
  // The user has allowed or denied access: each microphone hears of it, and starts or stops. The capture
  // thread needs no warning before the change.
  void ReleaseAll();
  // The user has chosen another device.
  void ApplySettings();
  // The user has changed the gain or the echo suppression.
  void ApplyGainSettings();
  void Clear();

 private:
  struct DeviceList {
    std::vector<std::string> names;
    int preferred = 0;
  };

  const DeviceList& Devices();
  int DefaultDevice();
  MicrophoneDevice* DeviceAt(int index);
  // A handler may reset the player, so whatever runs scripts walks a copy.
  std::vector<std::shared_ptr<Microphone>> Snapshot() const { return microphones_; }

  Player& player_;
  std::vector<std::shared_ptr<Microphone>> microphones_;  // Newest first.
  std::optional<DeviceList> devices_;
};

}  // namespace lirra
