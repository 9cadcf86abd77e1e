// Text of 16-bit units, each a character of its own. Letter case follows the simple mappings of Unicode 3.1,
// fixed so that a movie's names and sort orders are the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lirra::Utf16 {

// One to three bytes for each unit; the halves of a surrogate pair are encoded separately.
[[nodiscard]] std::string ToUtf8(std::u16string_view units);
// Each byte becomes the unit of its value.
[[nodiscard]] std::u16string Widen(std::string_view bytes);
// Stored units up to the first 0 unit.
[[nodiscard]] std::u16string FromBytes(std::string_view bytes, bool bigEndian);

char16_t ToUpperUnit(char16_t unit);
char16_t ToLowerUnit(char16_t unit);
void ToUpperInPlace(std::span<char16_t> units);
void ToLowerInPlace(std::span<char16_t> units);

// The difference of the first units that differ, the end of a text counting as 0.
int Compare(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
inline int CompareN(std::u16string_view a, std::u16string_view b, size_t n) {
  return Compare(a.substr(0, n), b.substr(0, n));
}
inline int CompareNoCaseN(std::u16string_view a, std::u16string_view b, size_t n) {
  return CompareNoCase(a.substr(0, n), b.substr(0, n));
}

// What follows an 8-bit prefix, or nothing. Only Latin letters are folded.
std::optional<std::u16string_view> StartsWithCString(std::u16string_view units, std::string_view prefix);
std::optional<std::u16string_view> StartsWithCStringNoCase(std::u16string_view units,
                                                           std::string_view prefix);

// An optional '-' and the digits that follow; 0 when there are none. Large values wrap.
int32_t ToInt(std::u16string_view units);

}  // namespace lirra::Utf16
