#pragma once

// The shared objects of one player.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

class SharedObjectList {
 public:
  explicit SharedObjectList(Player& player);

  void FlushRemote();
  void CloseAll();
};

}  // namespace lirra
