// The three sides of the focus: what scripts see as focused, the text field that takes what is typed, and
// where keyboard navigation stands, with its yellow frame. Every change runs handlers, which may remove the
// objects or change the focus again, so the state is read anew after each.

#include <utility>

#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/input/button.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/raster/raster_context.h"
#include "script/objects/script_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

FocusStop StopAt(DisplayObject* object) { return object ? FocusStop{object, object->StageBounds(false)} : FocusStop(); }

ScriptValue FocusReference(Player& player, const DisplayObject* object) {
  return object && object->timeline ? MakeValue(player, object->timeline.Get()) : ScriptValue::Null();
}

void CallFocusHandler(const DisplayObject* object, std::string_view handler, ScriptValue other) {
  ScriptObject* clip = object && object->timeline ? object->timeline->scriptObject.Get() : nullptr;
  if (!clip) return;
  Player& player = object->GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, clip);
  player.InvokeHandler(*clip, handler, {player.CheckedArgument(other)});
}

void FocusAndSelectText(Player& player, DisplayObject& object) {
  if (player.focus.textFocus.Is(&object)) return;
  player.DeselectFocusedText();
  player.SetTextFocus(&object);
  if (!player.focus.textFocus.Is(&object)) return;
  object.EditText()->SetSelection(0, object.EditText()->Length(), true);
  object.Invalidate();
}

bool IsPointerInFocusFrame(const Display& display) {
  return display.focusBounds.ContainsPoint(display.raster->ScalePoint(display.player.mouse.position));
}

}  // namespace

void Display::ShowFocusFrame(DisplayObject& owner) {
  const FocusRectSetting own = owner.Ext().focusRect;
  const bool shown = own == FocusRectSetting::FollowPlayer ? showFocusRect : own == FocusRectSetting::On;
  focusBounds = shown ? owner.StageBounds(false) : Rect::Empty();
  InvalidateFocusBounds(&owner);
}

void Display::HideFocusFrame(DisplayObject* owner) {
  InvalidateFocusBounds(owner && !owner->IsRemoved() ? owner : nullptr);
  focusBounds.SetEmpty();
}

void Player::RefreshFocusRect(DisplayObject& object) {
  DisplayObject* focused = focus.object.Get();
  if (!focused || display->focusBounds.IsEmpty() || !focused->IsSelfOrAncestorOf(&object)) return;
  display->HideFocusFrame(focused);
  display->ShowFocusFrame(*focused);
}

void Player::SetFocus(DisplayObject* object) {
  // The handler of a lost focus may call the change off, by clearing the focus, but not start another.
  if (focus.object.Is(object) || focus.beingLost) return;
  const NoSecurityContextScope noContext(*this);
  if (actionNesting == 0) RestartScriptTime();
  const DisplayObject* old = focus.object.Get();
  const ScriptValue oldReference = FocusReference(*this, old);

  const int timesCleared = focus.timesCleared;
  focus.beingLost = true;
  CallFocusHandler(old, "onKillFocus", FocusReference(*this, object));
  focus.beingLost = false;
  focus.object = focus.timesCleared == timesCleared ? object : nullptr;

  const ScriptValue newReference = FocusReference(*this, focus.object.Get());
  CallFocusHandler(focus.object.Get(), "onSetFocus", oldReference);
  SendSystemEvent("Selection", "onSetFocus", {oldReference, newReference});
}

void Player::SetFocusObject(DisplayObject* object) {
  if (object && focus.beingLost) return;
  if (!object) ++focus.timesCleared;
  ReleaseTrackedButton();
  DeselectFocusedText();
  focus.textFocus = nullptr;
  const int timesCleared = focus.timesCleared;
  if (object) TrackFocusObject(*object, false);
  // A text field has been given the focus by now, and its handlers have had the last word.
  if (!object || (!object->EditText() && focus.timesCleared == timesCleared)) {
    focus.current = StopAt(object);
    SetFocus(object);
  }
  mouse.state = PointerState::Outside;
}

void Player::SetTextFocus(DisplayObject* object) {
  if (focus.textFocus.Is(object)) return;
  SetFocus(object);
  if (!focus.object.Is(object)) return;
  focus.textFocus = object;
  focus.current = StopAt(object);
}

void Player::DeselectFocusedText() {
  if (!focus.textFocus) return;
  FocusedField()->SetSelection(0, 0, true);
  focus.textFocus->Invalidate();
}

void Player::DropIdleTextFocus() {
  if (!focus.textFocus || IsTextFocusSelecting()) return;
  DeselectFocusedText();
  focus.textFocus = nullptr;
  focus.current = {};
  SetFocus(nullptr);
}

void Player::TrackFocusObject(DisplayObject& object, bool pressed) {
  if (object.EditText()) {
    FocusAndSelectText(*this, object);
    if (IsPointerInFocusFrame(*display)) display->pointerOverText = PointerOverText::SelectableText;
    return;
  }
  display->pointerOverText = PointerOverText::No;
  if (pressed) DropIdleTextFocus();
  if (!object.IsSprite() && !object.ActsAsButton()) return;

  DisplayObject* before = display->trackedButton.object;
  if (Button::Track(*display, &object, pressed)) {
    display->HideFocusFrame(before);
    if (!object.IsRemoved()) display->ShowFocusFrame(object);
    RunActions();
    RepaintDirtyRects();
    if (IsPointerInFocusFrame(*display)) SetCursorKind(UpdateCursor());
  }
  mouse.state = pressed ? PointerState::Down : PointerState::Up;
}

void Player::FocusTextAtPoint(Point point) {
  if (waitingForScriptThread) return;
  DisplayObject* object = display->ObjectUnderPoint(point, false);
  if (!object || !object->EditText() || focus.textFocus.Is(object)) return;
  DeselectFocusedText();
  TextField& field = *object->EditText();
  if (const Point local = object->SubtractCacheOffsets(point); !field.LinkAtPoint(local)) {
    const int caret = field.CaretIndexAtPoint(local);
    field.SetSelection(caret, caret, true);
  }
  SetTextFocus(object);
}

void Player::ClearFocus() {
  if (waitingForScriptThread) return;
  SetTextFocusComposing(false);
  SetFocusObject(nullptr);
}

void Player::SuspendFocus() {
  if (focus.suspended) return;
  focus.beforeSuspension = focus.object;
  SetFocusObject(nullptr);
  focus.suspended = true;
}

void Player::ResumeFocus() {
  if (!std::exchange(focus.suspended, false)) return;
  SetFocusObject(std::exchange(focus.beforeSuspension, {}).Get());
}

void Player::BlinkCaret() {
  if (waitingForScriptThread || !focus.textFocus) return;
  focus.caretVisible = !focus.caretVisible;
  focus.textFocus->Invalidate();
}

TextField* Player::FocusedField() const { return focus.textFocus ? focus.textFocus->EditText() : nullptr; }

bool Player::IsTextFocusSelecting() const { return FocusedField() && FocusedField()->IsMouseSelecting(); }

void Player::SetTextFocusComposing(bool composing) {
  if (TextField* field = FocusedField()) field->SetComposing(composing);
}

}  // namespace lirra
