// What each menu command does, and when it applies.
#pragma once

#include <cstddef>

#include "foundation/geometry/point.h"
#include "host/menus/menu_layout.h"

namespace lirra {

class DesktopPlayer;
class MainWindow;

namespace Commands {

// `pointer` is where the context menu was opened, in window pixels.
void Run(DesktopPlayer& player, MainWindow& window, Command command, Point pointer);
// By its place among the player's custom menu items.
void RunCustomItem(DesktopPlayer& player, size_t index);
CommandState StateOf(DesktopPlayer& player, const MenuState& state, Command command);

}  // namespace Commands
}  // namespace lirra
