#include <utility>

#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

// Over text the cursor shows even when the movie has hidden it.
CursorKind ChooseCursor(Player& player) {
  const Display& display = *player.display;
  if (display.pointerOverText == PointerOverText::Link) return CursorKind::Hand;
  if (display.pointerOverText == PointerOverText::SelectableText) return CursorKind::IBeam;
  if (player.mouse.cursorHidden && !player.settingsManager->IsPanelShowing()) return CursorKind::Blank;
  DisplayObject* tracked = display.trackedButton.object;
  if (!tracked) return player.view.zoomRect.IsEmpty() ? CursorKind::Arrow : CursorKind::PanHand;
  if (!tracked->ActsAsButton()) return player.mouse.cursor;
  return tracked->GetScriptFlag("useHandCursor", true) ? CursorKind::Hand : CursorKind::Arrow;
}

}  // namespace

CursorKind Player::UpdateCursor() { return mouse.cursor = ChooseCursor(*this); }

bool Player::ShowMouse(bool show) {
  const bool wasHidden = std::exchange(mouse.cursorHidden, !show);
  SetCursorKind(UpdateCursor());
  return !wasHidden;
}

}  // namespace lirra
