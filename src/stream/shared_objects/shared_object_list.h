#pragma once

// The shared objects of one player.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class MediaMessage;
class NetConnection;
class Player;

class SharedObjectList {
 public:
  explicit SharedObjectList(Player& player);

  void FlushRemote();
  void CloseAll();
  void HandleMessage(const MediaMessage& message, NetConnection& connection);
  // The connection is about to be destroyed. No script may run.
  void OnConnectionLost(NetConnection& connection);
};

}  // namespace lirra
