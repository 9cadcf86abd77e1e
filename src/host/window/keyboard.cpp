#include "host/window/keyboard.h"

#include <QKeyEvent>
#include <utility>

#include "host/desktop_player.h"

namespace lirra {
namespace {

// In the window system's own modifiers, which alone show the locks.
constexpr quint32 kCapsLockMask = 0x02;
constexpr quint32 kNumLockMask = 0x10;

constexpr char16_t ControlCharacter(char letter) { return letter - 'A' + 1; }

std::optional<KeyEvent> EditCommandFor(char16_t character) {
  switch (character) {
    case ControlCharacter('A'): return KeyEvent::Special(SpecialKey::SelectAll);
    case ControlCharacter('C'): return KeyEvent::Special(SpecialKey::Copy);
    case ControlCharacter('V'): return KeyEvent::Special(SpecialKey::Paste);
    case ControlCharacter('X'): return KeyEvent::Special(SpecialKey::Cut);
    default: return std::nullopt;
  }
}

// Alt and a key are for the menu bar and the desktop.
bool IsSystemKey(const QKeyEvent& key, int virtualKey) {
  const bool alt = virtualKey == VirtualKey::kAlt || key.modifiers().testFlag(Qt::AltModifier);
  return alt && !key.modifiers().testFlag(Qt::ControlModifier);
}

// Backspace, Tab, Enter and Delete act as keys only, and Control types nothing but control characters.
bool TypesCharacter(char16_t character, bool control) {
  if (std::u16string_view(u"\b\t\r\x7F").find(character) != std::u16string_view::npos) return false;
  return character != 0 && (!control || character < u' ');
}

}  // namespace

KeyModifiers Keyboard::Track(const QKeyEvent& key, int virtualKey, bool down) {
  down_[VirtualKey::kShift] = key.modifiers().testFlag(Qt::ShiftModifier);
  down_[VirtualKey::kControl] = key.modifiers().testFlag(Qt::ControlModifier);
  down_[VirtualKey::kAlt] = key.modifiers().testFlag(Qt::AltModifier);
  // The masks are those from before the event, and a lock that was on stays on until its key is up.
  for (const auto& [lock, mask] :
       {std::pair(VirtualKey::kCapsLock, kCapsLockMask), std::pair(VirtualKey::kNumLock, kNumLockMask)}) {
    if (!heldKeys_.contains(key.nativeScanCode()) || lock != virtualKey)
      toggled_[lock] = (key.nativeModifiers() & mask) != 0;
  }
  if (down && !key.isAutoRepeat()) toggled_[virtualKey] = !toggled_[virtualKey];
  down_[virtualKey] = down;
  return {down_[VirtualKey::kShift], down_[VirtualKey::kControl] && !down_[VirtualKey::kAlt],
          toggled_[VirtualKey::kCapsLock]};
}

void Keyboard::Press(const QKeyEvent& key) {
  const int virtualKey = KeyTranslate::VirtualKeyOf(key);
  const KeyModifiers modifiers = Track(key, virtualKey, true);
  // The movie never hears of such a press, so its release counts as one of a key that went down elsewhere.
  if (IsSystemKey(key, virtualKey)) return;
  heldKeys_[key.nativeScanCode()] = virtualKey;

  if (virtualKey != VirtualKey::kNone) {
    const KeyEvent event = KeyTranslate::FromKey(key, virtualKey, modifiers);
    player_.OnKeyDown(event);
    if (event.ActsOnKeyDown()) player_.DispatchButtonKey(event);
  }
  Type(key.text(), modifiers);
}

void Keyboard::Release(const QKeyEvent& key) {
  if (key.isAutoRepeat()) return;
  const auto held = heldKeys_.find(key.nativeScanCode());
  const bool sawPress = held != heldKeys_.end();
  const int virtualKey = sawPress ? held->second : KeyTranslate::VirtualKeyOf(key);
  const KeyModifiers modifiers = Track(key, virtualKey, false);
  heldKeys_.erase(key.nativeScanCode());
  if (virtualKey == VirtualKey::kNone || IsSystemKey(key, virtualKey)) return;

  // From version 8 on a movie does not hear of a key that went down in another window.
  if (sawPress || !player_.IsContentVersion8OrLater())
    player_.OnKeyUp(KeyTranslate::FromKey(key, virtualKey, modifiers));
}

void Keyboard::SetMouseButtons(Qt::MouseButtons buttons) {
  down_[VirtualKey::kLeftButton] = buttons.testFlag(Qt::LeftButton);
  down_[VirtualKey::kRightButton] = buttons.testFlag(Qt::RightButton);
  down_[VirtualKey::kMiddleButton] = buttons.testFlag(Qt::MiddleButton);
}

void Keyboard::ForgetHeldKeys() {
  heldKeys_.clear();
  for (std::atomic<bool>& down : down_) down = false;
}

std::optional<KeyEvent> Keyboard::EventFor(char16_t character, bool control) const {
  if (!TypesCharacter(character, control)) return std::nullopt;
  if (control && character == ControlCharacter('Z') && !player_.TrapsAllKeys())
    return KeyEvent::Special(SpecialKey::Undo);
  // A field would put a control character in the place of its selection.
  if (character < u' ' && player_.FocusedField()) return EditCommandFor(character);
  return KeyEvent::Character(character);
}

void Keyboard::Type(QStringView text, KeyModifiers modifiers) {
  for (const QChar character : text) {
    std::optional<KeyEvent> event = EventFor(character.unicode(), modifiers.control);
    if (!event) continue;
    event->shift = modifiers.shift;
    event->control = modifiers.control;
    player_.DispatchButtonKey(*event);
  }
}

}  // namespace lirra
