// What the host shows when the user asks for the context menu: the player's own items, and the movie's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/gc/rooted.h"

namespace lirra {

class ClipRef;

enum class MenuEntry {
  TextMenu,  // No item: while it is shown, the host shows its text menu in place of the movie's.
  ZoomIn,
  ZoomOut,
  ActualSize,
  ShowAll,
  AfterZoom,
  QualityHigh,
  QualityMedium,
  QualityLow,
  AfterQuality,
  Play,
  Loop,
  AfterLoop,
  Rewind,
  Forward,
  Back,
  MovieNotLoaded,
  BeforeSettings,
  Settings,
  BeforePrint,
  Print,
  AfterPrint,
  ShowRedrawRegions,
  Debugger,
  BeforeAbout,
  About,
};

enum class MenuKind { NotLoaded, Minimal, SingleFrame, Full };

struct MenuItem {
  std::string_view caption;
  bool shown = true;
  bool enabled = true;
  bool marked = false;
};

struct ContextMenuTable {
  MenuItem& operator[](MenuEntry entry) { return items[static_cast<size_t>(entry)]; }
  const MenuItem& operator[](MenuEntry entry) const { return items[static_cast<size_t>(entry)]; }

  std::array<MenuItem, static_cast<size_t>(MenuEntry::About) + 1> items;
};

struct CommandState {
  bool enabled = false;
  bool marked = false;
};

// The player's commands, in whichever menu the host shows them.
struct MenuState {
  CommandState showAll, zoomIn, zoomOut, actualSize;
  CommandState highQuality, mediumQuality, lowQuality;
  CommandState play, rewind, stepForward, stepBack, loop;
  CommandState cut, copy, paste, clear, selectAll;
  CommandState showRedrawRegions, debugger, print;
};

struct CustomMenuItem {
  std::string caption;
  RootedObject<> onSelect;
  RootedPtr<ClipRef> owner;  // The clip that the menu belongs to.
  RootedObject<> item;
  bool visible = true;
  bool enabled = false;
  bool separatorBefore = false;
};

}  // namespace lirra
