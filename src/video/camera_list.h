#pragma once

// The cameras that a player's movies have asked for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

class CameraList {
 public:
  explicit CameraList(Player& player);

  void Clear();
  bool ServiceActivity();
};

}  // namespace lirra
