#pragma once

// The remote connections of one player.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

class NetConnectionList {
 public:
  explicit NetConnectionList(Player& player);

  void Service();
  void PostRemoteCalls();
  void CloseAll();
};

}  // namespace lirra
