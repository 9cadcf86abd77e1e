// From the toolkit's keys to the player's. Scripts read virtual-key codes, which name a key whatever the
// modifiers are, so those numbers are fixed.
#pragma once

#include "player/input/key_event.h"

class QKeyEvent;

namespace lirra {

namespace VirtualKey {
inline constexpr int kNone = 0;
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kCapsLock = 20;
inline constexpr int kNumLock = 144;
inline constexpr int kCount = 256;
}  // namespace VirtualKey

struct KeyModifiers {
  bool shift = false;
  bool control = false;  // Without Alt.
  bool capsLock = false;
};

namespace KeyTranslate {

int VirtualKeyOf(const QKeyEvent& key);
// For a key going down or up.
KeyEvent FromKey(const QKeyEvent& key, int virtualKey, KeyModifiers modifiers);

}  // namespace KeyTranslate
}  // namespace lirra
