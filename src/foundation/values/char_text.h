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

// The text before its first zero.
template <typename Char>
constexpr std::basic_string_view<Char> UpToZero(std::basic_string_view<Char> text) {
  return text.substr(0, text.find(Char{0}));
}

template <typename Char>
constexpr bool IsPlainAscii(std::basic_string_view<Char> text) {
  return std::all_of(text.begin(), text.end(), [](Char unit) { return static_cast<uint32_t>(unit) < 0x80; });
}

// One unit for each byte.
std::u16string WidenAscii(std::string_view text);

// Old content counts bytes unless `doubleByte` is set.
int32_t CharCount(std::string_view text, int version, bool doubleByte);
int CompareChars(std::string_view a, std::string_view b, int version);
// What is left after `count` characters.
std::string_view SkipChars(std::string_view text, int32_t count, int version);
// `start` is clamped to the text; a negative `count` means all the rest.
std::string_view CharSubstring(std::string_view text, int32_t start, int32_t count, int version,
                               bool doubleByte);

}  // namespace lirra::Text
