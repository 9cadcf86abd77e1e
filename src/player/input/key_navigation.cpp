// Tab, the arrow keys, Enter and space.

#include <algorithm>
#include <utility>

#include "player/display/display.h"
#include "player/input/tab_order.h"
#include "player/player.h"

namespace lirra {
namespace {

std::optional<int32_t> TabKeyOf(const FocusStop& stop) { return stop.object ? std::optional(TabOrder::KeyOf(stop)) : std::nullopt; }

void TabOnFrom(Player& player, std::optional<int32_t> key, bool backward, FocusExit* exit) {
  FocusState& focus = player.focus;
  player.ReleaseTrackedButton();
  const std::vector<FocusStop> order = TabOrder::StopsInOrder(*player.display);
  std::optional<FocusStop> next = TabOrder::Neighbor(order, focus.current.object.Get(), key, backward);
  if (!next && !exit && !order.empty()) next = backward ? order.back() : order.front();
  if (next) return player.SetFocusObject(next->object.Get());

  focus.current = focus.previous = {};
  if (!exit) return;
  *exit = backward ? FocusExit::Backward : FocusExit::Forward;
  player.SetFocusObject(nullptr);
}

void TabToNext(Player& player, bool backward, FocusExit* exit) {
  FocusState& focus = player.focus;
  if (!focus.current.object) focus.current = focus.previous;
  focus.previous = focus.current;
  if (focus.textFocus) focus.current = {focus.textFocus, focus.textFocus->StageBounds(false)};
  TabOnFrom(player, TabKeyOf(focus.current), backward, exit);
}

void MoveFocusByArrow(Player& player, ArrowDirection direction) {
  const FocusStop from = player.focus.current;
  player.ReleaseTrackedButton();
  const FocusStop to = TabOrder::InDirection(*player.display, from, direction).value_or(from);
  if (to.object) player.SetFocusObject(to.object.Get());
}

bool HasTabStopAt(Display& display, const Rect& bounds) {
  const std::vector<FocusStop> stops = TabOrder::StopsInOrder(display);
  return std::any_of(stops.begin(), stops.end(), [&](const FocusStop& stop) { return stop.bounds == bounds; });
}

// A click, after which the focus moves on if the button has gone and no script has put it elsewhere.
void ActivateFocusObject(Player& player) {
  FocusState& focus = player.focus;
  DisplayObject& object = *focus.current.object.Get();
  const std::optional<int32_t> key = TabKeyOf(focus.current);
  if (object.ActsAsButton()) {
    player.TrackFocusObject(object, true);
    player.TrackFocusObject(object, false);
    player.mouse.state = PointerState::Outside;
  }
  const bool gone = object.IsRemoved() ? !focus.current.object
                                       : focus.current.object.Is(&object) && !HasTabStopAt(*player.display, player.display->focusBounds);
  if (gone) TabOnFrom(player, key, false, nullptr);
}

}  // namespace

bool Player::HandleNavigationKey(const KeyEvent& key, FocusExit* exit) {
  if (std::exchange(keyboard.scriptMovedFocus, false)) return true;
  if (key.AsSpecialKey() == SpecialKey::Tab) {
    TabToNext(*this, key.shift, exit);
    return static_cast<bool>(focus.current.object);
  }
  if (!focus.current.object || focus.textFocus || display->focusBounds.IsEmpty()) return false;
  focus.previous = focus.current;
  switch (key.AsSpecialKey()) {
    case SpecialKey::Left: MoveFocusByArrow(*this, ArrowDirection::Left); break;
    case SpecialKey::Right: MoveFocusByArrow(*this, ArrowDirection::Right); break;
    case SpecialKey::Up: MoveFocusByArrow(*this, ArrowDirection::Up); break;
    case SpecialKey::Down: MoveFocusByArrow(*this, ArrowDirection::Down); break;
    case SpecialKey::Enter:
    case SpecialKey::Space: ActivateFocusObject(*this); break;
    default: break;
  }
  return static_cast<bool>(focus.current.object);
}

}  // namespace lirra
