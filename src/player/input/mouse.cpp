// The host's mouse events. Each goes to the clips, then to the listeners of "Mouse", and last to whatever has
// the pointer: a text selection, the panning of a zoomed view, or the button machine.

#include <algorithm>
#include <string_view>
#include <utility>

#include "player/display/display.h"
#include "player/input/button.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/render_surface.h"
#include "script/objects/make_value.h"
#include "text/text_field.h"

namespace lirra {
namespace {

bool TakesMouse(Player& player) {
  return !player.QuitIfPending() && !player.waitingForScriptThread && player.frame.rootMovieStarted &&
         !player.printing;
}

bool TellMouseListeners(Player& player, std::string_view event, CallArguments arguments = {}) {
  const bool handled = player.SendSystemEvent("Mouse", event, arguments, true);
  if (std::exchange(player.frame.repaintRequested, false)) player.RepaintDirtyRects();
  return handled;
}

void AnnounceMouseButton(Player& player, ClipEvent event, Point point) {
  player.SendToAllClips(event, true);
  TellMouseListeners(player, kClipEventNames[static_cast<size_t>(event)]);
  player.UpdateLinkStyles(*player.display->root, point);
}

void SendMouseToFocusedText(Player& player, Point point, bool pressed) {
  DisplayObject* object = player.focus.textFocus.Get();
  if (!object) return;
  using enum TextMouseEvent;
  const bool held = player.mouse.buttonHeld;
  object->EditText()->OnMouseDown(object->SubtractCacheOffsets(point),
                                  pressed ? (held ? Drag : Press) : (held ? Release : StrayRelease));
  object->Invalidate();
}

bool FocusedTextTakesRelease(Player& player, Point point) {
  TextField* field = player.FocusedField();
  return field && (field->IsMouseSelecting() ||
                   field->LinkAtPoint(player.focus.textFocus->SubtractCacheOffsets(point)));
}

// The view stops where an edge of the movie meets that of the window.
void PanView(Player& player, Point point) {
  const Matrix toWindow = player.display->GetDeviceMatrix();
  const Rect movie = Rect::TransformBounds(toWindow, player.rootMovie->frameRect);
  Rect window = player.GetClientRect();
  const Point move = player.mouse.panStart - point;
  window.Offset(
      std::clamp(move.x, std::min(movie.xmin - window.xmin, 0), std::max(movie.xmax - window.xmax, 0)),
      std::clamp(move.y, std::min(movie.ymin - window.ymin, 0), std::max(movie.ymax - window.ymax, 0)));
  player.view.zoomRect = Rect::TransformBounds(Matrix::Invert(toWindow, player.MatrixVersion()), window);
  player.UpdateViewTransform(ViewRefresh::Repaint);
  player.RepaintDirtyRects();
  player.mouse.panStart = point;
}

void PressOnText(Player& player, DisplayObject& object, Point point) {
  if (!player.IsTextFocusSelecting()) {
    player.PanStarted();
    // A press that began elsewhere and is dragged over the field leaves the focus alone.
    if (!player.focus.textFocus.Is(&object) && !player.mouse.buttonHeld) {
      player.DeselectFocusedText();
      player.SetTextFocus(&object);
    }
  }
  SendMouseToFocusedText(player, point, true);
}

void TrackPointerOverText(Player& player, DisplayObject& object, Point point, bool buttonDown) {
  TextField& field = *object.EditText();
  const Point local = object.SubtractCacheOffsets(point);
  const bool overImage = field.InlineImageAtPoint(local, true) != nullptr;
  using enum PointerOverText;
  player.display->pointerOverText = field.LinkAtPoint(local)             ? Link
                                    : !overImage && field.IsSelectable() ? SelectableText
                                                                         : No;
  if (!buttonDown) {
    player.PanEnded();
  } else if (overImage) {
    player.SetTextFocus(&object);
  } else {
    PressOnText(player, object, point);
  }
}

// The mouse takes over from the keyboard.
void FollowButtonChange(Player& player, bool buttonDown, bool repaint) {
  FocusState& focus = player.focus;
  player.display->HideFocusFrame(focus.current.object.Get());
  if (focus.current.object) focus.previous = std::exchange(focus.current, {});
  player.RunActions();
  player.ProcessLoadQueue();
  if (repaint) player.RepaintDirtyRects();
  if (player.display->trackedButton.object && buttonDown) {
    player.PanStarted();
  } else {
    player.PanEnded();
  }
}

bool ScrollTextUnderPoint(Player& player, int lines, Point point) {
  DisplayObject* object = player.display->ObjectUnderPoint(point, false);
  while (object && !(object->EditText() && object->EditText()->MouseWheelEnabled()))
    object = object->Parent();
  if (!object) return false;
  player.RemoveNamedEntry(player.InternInScope(object->EditText()->VariablePath()));
  if (TextField* field = object->EditText()) field->OnMouseWheel(-lines);
  object->Invalidate();
  return true;
}

}  // namespace

void Player::OnMouseMove(Point point, bool evenIfUnmoved) {
  if (!TakesMouse(*this) || (point == mouse.position && !evenIfUnmoved)) return;
  mouse.position = point;
  const bool inside = GetClientRect().ContainsPoint(point);
  if (inside || (CurrentContentVersion() >= 6 && mouse.state == PointerState::Down))
    SendToAllClips(ClipEvent::MouseMove, true);
  TellMouseListeners(*this, "onMouseMove");
  UpdateLinkStyles(*display->root, point);
  if (inside) point = MoveDraggedClip(point);

  if (IsTextFocusSelecting()) {
    SendMouseToFocusedText(*this, point, true);
  } else if (mouse.panning) {
    PanView(*this, point);
  } else {
    TrackPointer(point, mouse.buttonDown, true);
  }
}

void Player::OnMouseDown(Point point) {
  if (TakesMouse(*this)) {
    mouse.buttonDown = true;
    AnnounceMouseButton(*this, ClipEvent::MouseDown, point);
    TrackPointer(point, true, true);
    if (!display->trackedButton.object && !IsTextFocusSelecting()) {
      mouse.panning = !view.zoomRect.IsEmpty();
      mouse.panStart = point;
      mouse.panning ? PanStarted() : PanEnded();
    }
  }
  mouse.buttonHeld = true;
}

void Player::OnMouseUp(Point point) {
  if (std::exchange(mouse.buttonDown, false) && TakesMouse(*this)) {
    AnnounceMouseButton(*this, ClipEvent::MouseUp, point);
    point = MoveDraggedClip(point);
    if (FocusedTextTakesRelease(*this, point)) {
      SendMouseToFocusedText(*this, point, false);
    } else {
      if (!mouse.panning) TrackPointer(point, false, true);
      PanEnded();
    }
  }
  // Or the next frame would track the pointer as pressed, and press whatever comes under it.
  if (mouse.state == PointerState::Down) mouse.state = PointerState::Up;
  mouse.panning = false;
  mouse.buttonHeld = false;
}

bool Player::OnMouseWheel(int lines, Point point) {
  if (!TakesMouse(*this)) return false;
  const bool scrolled = ScrollTextUnderPoint(*this, lines, point);
  if (CurrentContentVersion() < 6) return scrolled;
  const DisplayObject* hit = display->HitTestPoint(point);
  const ScriptValue clip = MakeValue(*this, hit ? hit->timeline.Get() : nullptr);
  return TellMouseListeners(*this, "onMouseWheel", {NumberToValue(lines), clip}) || scrolled;
}

void Player::TrackPointer(Point point, bool buttonDown, bool repaint) {
  const PointerOverText textBefore = display->pointerOverText;
  DisplayObject* target = display->ObjectUnderPoint(point, false);
  if (target && target->EditText()) {
    TrackPointerOverText(*this, *std::exchange(target, nullptr), point, buttonDown);
  } else {
    display->pointerOverText = PointerOverText::No;
    if (buttonDown) DropIdleTextFocus();
  }
  const bool changed = Button::Track(*display, target, buttonDown);
  if (changed) FollowButtonChange(*this, buttonDown, repaint);
  if (changed || display->pointerOverText != textBefore) SetCursorKind(UpdateCursor());

  if (CurrentContentVersion() < 6 &&
      !display->surface->bounds.ContainsPoint(display->raster->ScalePoint(point))) {
    mouse.state = PointerState::Outside;
    return;
  }
  mouse.state = buttonDown ? PointerState::Down : PointerState::Up;
  mouse.position = point;
}

void Player::ReleaseTrackedButton() {
  display->pointerOverText = PointerOverText::No;
  DisplayObject* tracked = display->trackedButton.object;
  if (Button::Track(*display, nullptr, false)) {
    display->HideFocusFrame(tracked);
    RunActions();
    RepaintDirtyRects();
  }
  mouse.state = PointerState::Up;
}

void Player::PointerLeft(bool outside) {
  if (waitingForScriptThread) return;
  mouse.panning = false;
  if (outside) ReleaseTrackedButton();
  mouse.state = outside ? PointerState::Outside : PointerState::Up;
  SetCursorKind(UpdateCursor());
}

}  // namespace lirra
