// The host's key events. Going down and up is told to everyone; what the key does is offered first to the
// buttons, then to keyboard navigation, and last to the text field that has the focus.

#include <memory>
#include <string>
#include <utility>

#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/input/button.h"
#include "player/input/tab_order.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

bool TakesKeys(Player& player) { return !player.QuitIfPending() && !player.waitingForScriptThread; }

void RememberKey(Player& player, const KeyEvent& key, bool down) {
  player.keyboard.lastKey = key;
  player.keyboard.lastKey.down = down;
  const DisplayObject* field = player.focus.textFocus.Get();
  player.keyboard.lastKeyContext = field && field->timeline ? field->timeline->Context() : nullptr;
}

void TellKeyListeners(Player& player, std::string_view event) {
  player.SendSystemEvent("Key", event, {}, true);
  if (std::exchange(player.frame.repaintRequested, false)) player.RepaintDirtyRects();
}

// Old content listens to a field with a frame label, or a function, that is named after its variable.
void StoreEditedText(Player& player, Timeline* holder, const std::string& variable, std::string_view text) {
  if (variable.empty() || !holder) return;
  const SecurityScope scope(player, holder->Context());
  player.SetVariableText(holder, variable, text);
  const std::string handler = variable + "_changed";
  const std::optional<FrameTarget> frame = player.ResolveFrameTarget(handler, holder);
  if (frame && player.RunFrameActions(frame->clip, frame->frame)) return;
  if (holder->scriptObject) player.InvokeHandler(*holder->scriptObject, handler);
}

// The object's own timeline when scripts know it as a text field, and so can hear of its changes.
Timeline* ScriptedFieldTimeline(const DisplayObject& object) {
  Timeline* own = object.OwnTimeline();
  return own && own->scriptObject && own->scriptObject->Is(NativeKind::TextField) ? own : nullptr;
}

void EditFocusedText(Player& player, DisplayObject& object, const KeyEvent& key) {
  TextField& field = *object.EditText();
  // In a long field, reading the whole text costs more than the key, so it is read only when a variable or a
  // script would hear of a change. A plain text that the key left as it was is the same shared string.
  std::shared_ptr<const std::string> before;
  if (!field.VariableName().empty() || ScriptedFieldTimeline(object)) before = field.GetSharedText();
  if (field.EditCommand(key) && !object.IsRemoved() && before) {
    if (const std::shared_ptr<const std::string> after = field.GetSharedText();
        after != before && *after != *before) {
      StoreEditedText(player, object.Parent()->timeline, field.VariableName(), *after);
      if (Timeline* own = ScriptedFieldTimeline(object))
        player.display->actions.normal.AppendEvent(player, ClipEvent::Changed, *own);
    }
  }
  object.Invalidate();
}

}  // namespace

void Player::OnKeyDown(const KeyEvent& key) {
  if (!TakesKeys(*this)) return;
  RememberKey(*this, key, true);
  keyboard.scriptMovedFocus = false;
  keyboard.sendingKeyDown = true;
  SendToAllClips(ClipEvent::KeyDown, true);
  keyboard.sendingKeyDown = false;
  TellKeyListeners(*this, "onKeyDown");
}

void Player::OnKeyUp(const KeyEvent& key) {
  if (!TakesKeys(*this)) return;
  RememberKey(*this, key, false);
  SendToAllClips(ClipEvent::KeyUp, true);
  TellKeyListeners(*this, "onKeyUp");
}

bool Player::DispatchButtonKey(const KeyEvent& key, FocusExit* exit) {
  if (exit) *exit = FocusExit::None;
  if (!TakesKeys(*this)) return false;
  for (const WeakDisplayObject& stop : TabOrder::CollectStops(*display)) {
    if (stop && Button::QueueKeyActions(*stop.Get(), key.code)) {
      RunActions();
      return true;
    }
  }
  if (HandleNavigationKey(key, exit)) return true;
  if (!focus.textFocus) return false;
  EditFocusedText(*this, *focus.textFocus.Get(), key);
  return true;
}

}  // namespace lirra
