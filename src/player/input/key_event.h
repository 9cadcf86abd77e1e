// A key going down or up, or a character being typed, as the host reports it.
#pragma once

#include <cstdint>

namespace lirra {

// Buttons in movie files name keys by these numbers.
enum class SpecialKey : int32_t {
  Left = 1,
  Right = 2,
  Home = 3,
  End = 4,
  Insert = 5,
  Delete = 6,
  Clear = 7,
  Backspace = 8,
  Cut = 9,
  Copy = 10,
  Paste = 11,
  SelectAll = 12,
  Enter = 13,
  Up = 14,
  Down = 15,
  PageUp = 16,
  PageDown = 17,
  Tab = 18,
  Escape = 19,
  Undo = 20,
  Pause = 22,
  CapsLock = 23,
  NumLock = 24,
  ScrollLock = 25,
  Space = 32,
  F1 = 41,  // The other function keys follow.
  F15 = 55,
  LeftSystem = 56,
  RightSystem = 57,
  Menu = 58,
  Shift = 101,
  Control = 102,
  Alt = 104,
};

enum class KeyLocation : uint8_t { Standard, Left, Right, Keypad };

struct KeyEvent {
  static constexpr int32_t kNoVirtualKey = -1;

  static constexpr KeyEvent Special(SpecialKey key) {
    return {.code = static_cast<int32_t>(key), .special = true};
  }
  static constexpr KeyEvent Character(int32_t character) { return {.code = character}; }

  constexpr SpecialKey AsSpecialKey() const { return static_cast<SpecialKey>(code); }
  // Such a key types no character, so the host passes its key-down to DispatchButtonKey as well.
  constexpr bool ActsOnKeyDown() const {
    const SpecialKey key = AsSpecialKey();
    return (key >= SpecialKey::Left && key <= SpecialKey::Delete) || key == SpecialKey::Backspace ||
           (key >= SpecialKey::Enter && key <= SpecialKey::Escape);
  }

  // What scripts know the key by: the host's `virtualKey`, or else the one that a US keyboard would give.
  int32_t VirtualKey() const;
  // 0 for a key that stands for no character.
  int32_t CharacterCode() const;

  int32_t code = 0;  // A SpecialKey, or a character as its UTF-16 unit.
  int32_t virtualKey = kNoVirtualKey;
  bool special = false;
  bool shift = false;
  bool control = false;  // Without Alt.
  bool keypad = false;
  bool down = false;
  KeyLocation location = KeyLocation::Standard;
};

}  // namespace lirra
