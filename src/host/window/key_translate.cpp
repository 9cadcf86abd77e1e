#include "host/window/key_translate.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>
#include <string_view>

#include "foundation/text/c_str.h"

namespace lirra::KeyTranslate {
namespace {

constexpr int kKeypad0 = 0x60;
constexpr int kKeypad9 = 0x69;
constexpr int kKeypadMultiply = 0x6A;  // The others follow in the order of their characters.
constexpr int kKeypadDivide = 0x6F;
constexpr int kFunction1 = 0x70;
constexpr int kFunction15 = 0x7E;
constexpr quint32 kRightShiftScanCode = 62;
constexpr quint32 kRightControlScanCode = 105;
constexpr quint32 kRightSystemScanCode = 134;
constexpr int kRightSystem = 92;

struct NamedKey {
  Qt::Key key;
  int virtualKey;
  SpecialKey special;
};

constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 8, SpecialKey::Backspace},
    {Qt::Key_Tab, 9, SpecialKey::Tab},
    {Qt::Key_Backtab, 9, SpecialKey::Tab},
    {Qt::Key_Clear, 12, SpecialKey::Clear},
    {Qt::Key_Return, 13, SpecialKey::Enter},
    {Qt::Key_Enter, 13, SpecialKey::Enter},
    {Qt::Key_Shift, VirtualKey::kShift, SpecialKey::Shift},
    {Qt::Key_Control, VirtualKey::kControl, SpecialKey::Control},
    {Qt::Key_Alt, VirtualKey::kAlt, SpecialKey::Alt},
    {Qt::Key_Pause, 19, SpecialKey::Pause},
    {Qt::Key_CapsLock, VirtualKey::kCapsLock, SpecialKey::CapsLock},
    {Qt::Key_Escape, 27, SpecialKey::Escape},
    {Qt::Key_Space, 32, SpecialKey::Space},
    {Qt::Key_PageUp, 33, SpecialKey::PageUp},
    {Qt::Key_PageDown, 34, SpecialKey::PageDown},
    {Qt::Key_End, 35, SpecialKey::End},
    {Qt::Key_Home, 36, SpecialKey::Home},
    {Qt::Key_Left, 37, SpecialKey::Left},
    {Qt::Key_Up, 38, SpecialKey::Up},
    {Qt::Key_Right, 39, SpecialKey::Right},
    {Qt::Key_Down, 40, SpecialKey::Down},
    {Qt::Key_Insert, 45, SpecialKey::Insert},
    {Qt::Key_Delete, 46, SpecialKey::Delete},
    {Qt::Key_Meta, 91, SpecialKey::LeftSystem},
    {Qt::Key_Super_L, 91, SpecialKey::LeftSystem},
    {Qt::Key_Super_R, kRightSystem, SpecialKey::RightSystem},
    {Qt::Key_Menu, 93, SpecialKey::Menu},
    {Qt::Key_NumLock, VirtualKey::kNumLock, SpecialKey::NumLock},
    {Qt::Key_ScrollLock, 145, SpecialKey::ScrollLock},
};

// The rows of the US keyboard, each with the scan code of its first key.
struct KeyRow {
  quint32 firstScanCode;
  std::string_view characters;
};

constexpr KeyRow kUsRows[] = {
    {10, "1234567890-="}, {24, "QWERTYUIOP[]"}, {38, "ASDFGHJKL;'`"}, {51, "\\ZXCVBNM,./"}};

// Keys that the US keyboard lacks: the one between the left Shift and Z on keyboards elsewhere, and the Ro
// and Yen keys of Japanese ones. Under Shift each counts as a backslash, the nearest that the US has.
struct ExtraKey {
  quint32 scanCode;
  int virtualKey;
};
constexpr ExtraKey kExtraKeys[] = {{94, 226}, {97, 226}, {132, 220}};
constexpr char kExtraKeyCharacter = '\\';

constexpr std::string_view kUsUnshifted = ";=,-./`[\\]'0123456789";
constexpr std::string_view kUsShifted = ":+<_>?~{|}\")!@#$%^&*(";
// Those of the first characters of kUsUnshifted.
constexpr int kPunctuationKeys[] = {186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};

const ExtraKey* ExtraKeyAt(quint32 scanCode) {
  const auto* key = std::find_if(std::begin(kExtraKeys), std::end(kExtraKeys),
                                 [scanCode](const ExtraKey& extra) { return extra.scanCode == scanCode; });
  return key != std::end(kExtraKeys) ? key : nullptr;
}

// 0 for a key outside the main block.
char UsCharacterAt(quint32 scanCode) {
  for (const KeyRow& row : kUsRows) {
    if (scanCode - row.firstScanCode < row.characters.size())
      return row.characters[scanCode - row.firstScanCode];
  }
  return ExtraKeyAt(scanCode) ? kExtraKeyCharacter : 0;
}

int VirtualKeyOfUsCharacter(char character) {
  const size_t index = kUsUnshifted.find(character);
  return index < std::size(kPunctuationKeys) ? kPunctuationKeys[index] : character;
}

std::optional<int> KeypadKeyOf(const QKeyEvent& key) {
  if (!key.modifiers().testFlag(Qt::KeypadModifier)) return std::nullopt;
  if (CStr::IsAsciiDigit(key.key())) return kKeypad0 + key.key() - '0';
  if (key.key() >= '*' && key.key() <= '/') return kKeypadMultiply + key.key() - '*';
  return std::nullopt;
}

std::optional<SpecialKey> SpecialKeyOf(int virtualKey) {
  if (virtualKey >= kFunction1 && virtualKey <= kFunction15) {
    return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + virtualKey - kFunction1);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.virtualKey == virtualKey) return named.special;
  }
  return std::nullopt;
}

// With letters in upper case. The toolkit tells only what the key types now, so under Shift that has to be
// guessed from the US keyboard.
int UnshiftedCharacter(const QKeyEvent& key, int virtualKey, bool shift) {
  if (CStr::IsAsciiLetter(virtualKey) || CStr::IsAsciiDigit(virtualKey)) return virtualKey;
  if (shift) return UsCharacterAt(key.nativeScanCode());
  return key.key() <= 0xFF ? key.key() : virtualKey;
}

// Movies are used to seeing US punctuation under Shift, whatever the keyboard.
int ShiftedUsPunctuation(int character) {
  const size_t index = kUsUnshifted.find(static_cast<char>(character));
  return index != kUsUnshifted.npos ? kUsShifted[index] : character;
}

int ApplyModifiers(int character, KeyModifiers modifiers) {
  if (CStr::IsAsciiLetter(character)) {
    return modifiers.shift != modifiers.capsLock ? character
                                                 : CStr::ToLowerAscii(static_cast<char>(character));
  }
  return modifiers.shift ? ShiftedUsPunctuation(character) : character;
}

}  // namespace

int VirtualKeyOf(const QKeyEvent& key) {
  if (const auto keypad = KeypadKeyOf(key)) return *keypad;
  if (key.nativeScanCode() == kRightSystemScanCode) return kRightSystem;
  if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F24) return kFunction1 + key.key() - Qt::Key_F1;
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key.key()) return named.virtualKey;
  }
  // Latin letters follow the layout. Every other key is named after its place.
  if (CStr::IsAsciiLetter(key.key())) return key.key();
  if (const ExtraKey* extra = ExtraKeyAt(key.nativeScanCode())) return extra->virtualKey;
  return VirtualKeyOfUsCharacter(UsCharacterAt(key.nativeScanCode()));
}

KeyEvent FromKey(const QKeyEvent& key, int virtualKey, KeyModifiers modifiers) {
  KeyEvent event;
  if (const auto special = SpecialKeyOf(virtualKey)) {
    event = KeyEvent::Special(*special);
  } else if (virtualKey >= kKeypad0 && virtualKey <= kKeypadDivide) {
    event.code = virtualKey <= kKeypad9 ? '0' + virtualKey - kKeypad0 : '*' + virtualKey - kKeypadMultiply;
    event.keypad = true;
    event.location = KeyLocation::Keypad;
  } else {
    event.code = ApplyModifiers(UnshiftedCharacter(key, virtualKey, modifiers.shift), modifiers);
    event.virtualKey = virtualKey;
  }
  if (virtualKey == VirtualKey::kShift || virtualKey == VirtualKey::kControl) {
    const bool right =
        key.nativeScanCode() == kRightShiftScanCode || key.nativeScanCode() == kRightControlScanCode;
    event.location = right ? KeyLocation::Right : KeyLocation::Left;
  }
  event.shift = modifiers.shift;
  event.control = modifiers.control;
  event.down = key.type() == QEvent::KeyPress;
  return event;
}

}  // namespace lirra::KeyTranslate
