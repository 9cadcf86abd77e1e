// One character of a text field. Before content version 6 its code is that of the system code page, lead byte
// high; from then on it is a UTF-16 unit.
#pragma once

#include <cstdint>

namespace lirra {

struct TextChar {
  char16_t code = 0;
  uint16_t format = 0;  // Both are indexes into the tables of the field's TextStorage.
  uint16_t paragraph = 0;
};

inline constexpr char16_t kNoBreakSpace = 0xA0;
inline constexpr char16_t kPasswordChar = u'*';

constexpr bool IsLineEnd(char16_t code) { return code == u'\n' || code == u'\r'; }
// What a wrapped line may end in without needing room for it.
constexpr bool IsTrailingSpace(char16_t code) { return code == u' ' || code == kNoBreakSpace; }

}  // namespace lirra
