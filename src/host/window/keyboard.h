// Delivers keys and characters to the player, and remembers which keys are down and which locks are on, since
// the toolkit cannot be asked. That state may be read from any thread.
#pragma once

#include <QStringView>
#include <array>
#include <atomic>
#include <optional>
#include <unordered_map>


#include "host/window/key_translate.h"

namespace lirra {

class DesktopPlayer;

class Keyboard {
 public:
  explicit Keyboard(DesktopPlayer& player) : player_(player) {}

  void Press(const QKeyEvent& key);
  void Release(const QKeyEvent& key);
  // The mouse buttons have virtual keys too.
  void SetMouseButtons(Qt::MouseButtons buttons);
  // For when their releases will go to another window.
  void ForgetHeldKeys();

  void Type(QStringView text, KeyModifiers modifiers = {});

  bool IsDown(int virtualKey) const { return IsVirtualKey(virtualKey) && down_[virtualKey]; }
  bool IsToggled(int virtualKey) const { return IsVirtualKey(virtualKey) && toggled_[virtualKey]; }

 private:
  static bool IsVirtualKey(int code) { return code > VirtualKey::kNone && code < VirtualKey::kCount; }
  std::optional<KeyEvent> EventFor(char16_t character, bool control) const;
  KeyModifiers Track(const QKeyEvent& key, int virtualKey, bool down);

  DesktopPlayer& player_;
  std::array<std::atomic<bool>, VirtualKey::kCount> down_{};
  std::array<std::atomic<bool>, VirtualKey::kCount> toggled_{};
  // By scan code: a key goes up as what it went down as, even if the modifiers have changed since.
  std::unordered_map<quint32, int> heldKeys_;
};

}  // namespace lirra
