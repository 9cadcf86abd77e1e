#include "player/targets/target_path.h"

#include <algorithm>
#include <cstdint>

namespace lirra::TargetPath {
namespace {

constexpr std::string_view kLevelPrefixes[] = {"_level", "_lirra"};

template <class Char>
bool StartsWithLevelPrefix(std::basic_string_view<Char> text, bool caseSensitive) {
  const auto matches = [caseSensitive](char expected, Char c) {
    return c == expected || (!caseSensitive && c >= 'A' && c <= 'Z' && c - 'A' + 'a' == expected);
  };
  return std::any_of(std::begin(kLevelPrefixes), std::end(kLevelPrefixes), [&](std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), matches);
  });
}

// Takes the leading digits off the text. Their value wraps at 32 bits.
template <class Char>
uint32_t TakeDigits(std::basic_string_view<Char>& text) {
  uint32_t value = 0;
  for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1)) {
    value = value * 10 + static_cast<uint32_t>(text.front() - '0');
  }
  return value;
}

template <class Char>
bool TakeChar(std::basic_string_view<Char>& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

template <class Char>
std::optional<int> ParseLevelName(std::basic_string_view<Char> text, bool caseSensitive, bool allowTrailing) {
  if (!StartsWithLevelPrefix(text, caseSensitive)) return std::nullopt;
  text.remove_prefix(kLevelPrefixes[0].size());
  const bool negative = TakeChar(text, '-');
  const uint32_t magnitude = TakeDigits(text);
  if (TakeChar(text, '.')) TakeDigits(text);
  TakeChar(text, '/');
  if (!allowTrailing && !text.empty()) return std::nullopt;

  const auto number = static_cast<int>(negative ? 0 - magnitude : magnitude);
  // "_level-1" names no level, since -1 has always meant none. Other negative levels can be loaded, and lie
  // beneath level 0.
  if (number == -1) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> LevelNumber(std::string_view text, bool caseSensitive, bool allowTrailing) {
  return ParseLevelName(text, caseSensitive, allowTrailing);
}

std::optional<int> LevelNumber(std::u16string_view text, bool caseSensitive, bool allowTrailing) {
  return ParseLevelName(text, caseSensitive, allowTrailing);
}

bool IsSlashPath(std::u16string_view text) {
  bool hasSlash = false;
  for (const char16_t c : text) {
    if (c == '.' || c == ':') return false;
    hasSlash |= c == '/';
  }
  return hasSlash;
}

}  // namespace lirra::TargetPath
