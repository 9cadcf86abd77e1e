#include "player/input/key_event.h"

#include <string_view>

#include "foundation/text/c_str.h"

namespace lirra {
namespace {

struct SpecialKeyCodes {
  SpecialKey key;
  int32_t virtualKey;
  int32_t character = 0;
};

constexpr SpecialKeyCodes kSpecialKeyCodes[] = {
    {SpecialKey::Left, 37}, {SpecialKey::Right, 39}, {SpecialKey::Home, 36}, {SpecialKey::End, 35}, {SpecialKey::Insert, 45}, {SpecialKey::Delete, 46, 127}, {SpecialKey::Clear, 12}, {SpecialKey::Backspace, 8, 8}, {SpecialKey::Enter, 13, 13}, {SpecialKey::Up, 38}, {SpecialKey::Down, 40}, {SpecialKey::PageUp, 33}, {SpecialKey::PageDown, 34}, {SpecialKey::Tab, 9, 9}, {SpecialKey::Escape, 27, 27}, {SpecialKey::Pause, 19}, {SpecialKey::CapsLock, 20}, {SpecialKey::NumLock, 144}, {SpecialKey::ScrollLock, 145}, {SpecialKey::Space, 32, 32}, {SpecialKey::LeftSystem, 91}, {SpecialKey::RightSystem, 92}, {SpecialKey::Menu, 93}, {SpecialKey::Shift, 16}, {SpecialKey::Control, 17}, {SpecialKey::Alt, 18}};

// The keys of a US keyboard that type symbols.
struct SymbolKey {
  std::string_view symbols;
  int32_t virtualKey;
};

constexpr SymbolKey kSymbolKeys[] = {{")", '0'}, {"!", '1'}, {"@", '2'}, {"#", '3'}, {"$", '4'}, {"%", '5'}, {"^", '6'}, {"&", '7'}, {"*", '8'}, {"(", '9'}, {";:", 186}, {"=+", 187}, {",<", 188}, {"-_", 189}, {".>", 190}, {"/?", 191}, {"`~", 192}, {"[{", 219}, {"\\|", 220}, {"]}", 221}, {"'\"", 222}};

constexpr int32_t kVirtualKeyF1 = 112;
constexpr int32_t kKeypadDigitOffset = 48;
constexpr int32_t kKeypadOperatorOffset = 64;

SpecialKeyCodes CodesOfSpecialKey(SpecialKey key) {
  if (key >= SpecialKey::F1 && key <= SpecialKey::F15) {
    return {key, kVirtualKeyF1 + static_cast<int32_t>(key) - static_cast<int32_t>(SpecialKey::F1)};
  }
  for (const SpecialKeyCodes& codes : kSpecialKeyCodes) {
    if (codes.key == key) return codes;
  }
  return {key, KeyEvent::kNoVirtualKey};
}

}  // namespace

int32_t KeyEvent::VirtualKey() const {
  if (virtualKey != kNoVirtualKey) return virtualKey;
  if (special) return CodesOfSpecialKey(AsSpecialKey()).virtualKey;
  if (keypad && code <= '9') return code + (code < '0' ? kKeypadOperatorOffset : kKeypadDigitOffset);
  if (code < '!' || code > '~') return code;
  const auto character = static_cast<char>(code);
  for (const SymbolKey& key : kSymbolKeys) {
    if (key.symbols.find(character) != key.symbols.npos) return key.virtualKey;
  }
  return CStr::ToUpperAscii(character);
}

int32_t KeyEvent::CharacterCode() const { return special ? CodesOfSpecialKey(AsSpecialKey()).character : code; }

}  // namespace lirra
