#pragma once

// The remote connections of one player.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;
class ScriptValue;
class ScriptObject;

class NetConnectionList {
 public:
  explicit NetConnectionList(Player& player);

  // True when a stream has a new picture.
  bool Service();
  // `batch` is the target of the load that carried the calls.
  void OnRemoteCallData(ScriptValue batch, std::span<const uint8_t> bytes);
  void OnRemoteCallComplete(ScriptValue batch);
  void OnRemoteCallFailed(ScriptValue batch, std::string_view code, std::string_view description);
  void PostRemoteCalls();
  void CloseAll();
  void CloseTunnels();
  // Tells the connection that owns the batch, if it is still open: "NetConnection.Call.Prohibited".
  void ReportCallProhibited(ScriptObject& batch);
};

}  // namespace lirra
