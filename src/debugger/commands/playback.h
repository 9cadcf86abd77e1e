// The View and Control menus, of which a debugger has its own copy.
#pragma once

#include <cstdint>

namespace lirra {

class Player;

namespace Playback {

// A bit for each item.
struct MenuWords {
  uint32_t enabled = 0;
  uint32_t checked = 0;
};

MenuWords MenuState(const Player& player);

void StepFrames(Player& player, int distance);
void TogglePlay(Player& player);
void ToggleLoop(Player& player);
void ToggleHighQuality(Player& player);
void Print(Player& player);

}  // namespace Playback
}  // namespace lirra
