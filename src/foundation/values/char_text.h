// 8-bit text taken character by character: double-byte characters of the system code page for content
// before version 6, UTF-8 sequences from then on. A character cut off by the end of the text ends there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lirra::Text {

template <typename Char>
constexpr std::basic_string_view<Char> SkipBlanks(std::basic_string_view<Char> text) {
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r')) {
    text.remove_prefix(1);
  }
  return text;
}

inline constexpr char16_t kFirstNonAscii = 0x80;

constexpr std::u16string_view UpToZero(std::u16string_view units) { return units.substr(0, units.find(u'\0')); }
inline bool IsAscii(std::u16string_view units) {
  return std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < kFirstNonAscii; });
}

// Old content does not convert its text: a double-byte character is one unit, lead byte high, and any other
// byte is the unit of its value. A lead byte at the very end is dropped.
std::u16string CodePageBytesToUnits(std::string_view bytes);
std::string UnitsToCodePageBytes(std::u16string_view units);
// The units that content of this version makes of its 8-bit text.
std::u16string ContentBytesToUnits(std::string_view bytes, int version);

// Old content counts bytes unless `doubleByte` is set.
int32_t CharCount(std::string_view text, int version, bool doubleByte);
int CompareChars(std::string_view a, std::string_view b, int version);
// What is left after `count` characters.
std::string_view SkipChars(std::string_view text, int32_t count, int version);
// `start` is clamped to the text; a negative `count` means all the rest.
std::string_view CharSubstring(std::string_view text, int32_t start, int32_t count, int version,
                               bool doubleByte);

}  // namespace lirra::Text
