// Comparing and reading 8-bit text. Only the 26 Latin letters have a case here, whatever the locale, and
// bytes order as signed characters with the end of a text counting as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lirra::CStr {

constexpr bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }
constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
[[nodiscard]] std::string ToLowerAscii(std::string_view text);
[[nodiscard]] std::string ToUpperAscii(std::string_view text);

// The text before its first NUL, as a C string would see it.
constexpr std::string_view UpToTerminator(std::string_view text) { return text.substr(0, text.find('\0')); }
// Without any of the given characters at either end.
[[nodiscard]] std::string_view Trim(std::string_view text, std::string_view characters = " ");

// The difference of the first bytes that differ, or 0.
int Compare(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
inline int CompareN(std::string_view a, std::string_view b, size_t n) {
  return Compare(a.substr(0, n), b.substr(0, n));
}
inline int CompareNNoCase(std::string_view a, std::string_view b, size_t n) {
  return CompareNoCase(a.substr(0, n), b.substr(0, n));
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}
constexpr bool Equals(std::string_view a, std::string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : EqualsNoCase(a, b);
}

// What follows the prefix, or nothing when the text does not begin with it.
constexpr std::optional<std::string_view> StartsWith(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}
constexpr std::optional<std::string_view> StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (!EqualsNoCase(text.substr(0, prefix.size()), prefix)) return std::nullopt;
  return text.substr(prefix.size());
}
constexpr bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// An optional '-' and the digits that follow; 0 when there are none. Large values wrap.
int32_t ToInt(std::string_view text);

}  // namespace lirra::CStr
