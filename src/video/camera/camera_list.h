// The cameras that a player's movies have asked for. Each stays, with its script object, until the player is
// reset.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lirra {

class Camera;
class CameraDevice;
class Player;
class ScriptObject;

class CameraList {
 public:
  explicit CameraList(Player& player);
  ~CameraList();

  // The camera for a device's index in decimal, or else for the user's choice. The running movie gets the
  // same one each time. Null when there is no such device.
  Camera* Get(const std::optional<std::string>& name);
  Camera* FindByScriptObject(const ScriptObject* object) const;

  // All that follow may run scripts.
  // Once a frame. True when there is a new picture to paint.
  bool ServiceActivity();
  bool IsEmpty() const { return cameras_.empty(); }
  // After the user has allowed or denied access, or chosen another device.
  void NotifyMuteStatus();
  void ReselectDevices();
  void Clear();

 private:
  CameraDevice* ChosenDevice();
  CameraDevice* DefaultDevice();
  // A copy, since scripts may change the list.
  std::vector<std::shared_ptr<Camera>> Snapshot() const { return cameras_; }

  Player& player_;
  std::vector<std::shared_ptr<Camera>> cameras_;  // Oldest first.
};

}  // namespace lirra
