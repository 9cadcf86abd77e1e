// Which items the menu bar and the three context menus have, and in which order.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "player/input/context_menu.h"

namespace lirra {

enum class Command {
  None,  // A separator, a submenu, or an item that only tells something.
  Open,
  Close,
  Print,
  ConvertToExecutable,
  Exit,
  ActualSize,
  ShowAll,
  ZoomIn,
  ZoomInAtPointer,
  ZoomOut,
  FullScreen,
  LeaveFullScreen,  // Has no item: Escape gives it.
  QualityLow,
  QualityMedium,
  QualityHigh,
  ShowRedrawRegions,
  Play,
  Rewind,
  StepForward,
  StepBack,
  Loop,
  Settings,
  Debugger,
  About,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  OpenLink,
  CopyLink,
};

struct MenuLine;

struct MenuLines {
  const MenuLine* first = nullptr;
  size_t count = 0;

  const MenuLine* begin() const;
  const MenuLine* end() const;
};

struct MenuLine {
  std::string_view text;  // Empty for a separator. After a tab comes the label of the shortcut.
  Command command = Command::None;
  std::string_view shortcuts{};      // Separated by "; ".
  std::optional<MenuEntry> entry{};  // In the stage menu: what decides whether the line shows.
  MenuLines submenu{};
};

inline const MenuLine* MenuLines::begin() const { return first; }
inline const MenuLine* MenuLines::end() const { return first + count; }

namespace MenuLayout {

MenuLines Bar();
MenuLines Stage();
MenuLines Edit();
MenuLines Link();

// In any letter case and without the '&' of its access key.
bool HasCaption(MenuLines menu, std::u16string_view caption);

}  // namespace MenuLayout
}  // namespace lirra
