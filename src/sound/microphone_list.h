#pragma once

// The microphones that a player's movies have asked for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Player;

class MicrophoneList {
 public:
  explicit MicrophoneList(Player& player);

  void Clear();
  void ServiceActivity();
};

}  // namespace lirra
