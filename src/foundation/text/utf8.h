// UTF-8 as movies know it: characters are single 16-bit units. Decoding never fails. A sequence has the
// length that its lead byte claims; malformed ones and those of four or more bytes become U+FFFD, and a stray
// continuation byte is the character of that value. Overlong forms decode, so check URLs and paths
// afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lirra::Utf8 {

inline constexpr char16_t kReplacement = 0xFFFD;

constexpr bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
constexpr size_t SequenceLength(uint8_t lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
}

struct Decoded {
  char16_t unit;
  size_t length;
};
// The first character. One that the end of the text cuts short is U+FFFD and takes what is left, so the
// length is 0 only for an empty text.
Decoded Decode(std::string_view text);
// The same, but a character that is cut short has length 0: for text that is still arriving.
Decoded DecodeBounded(std::string_view text);
// The offset `count` characters before `position`, or nothing when there are not that many.
std::optional<size_t> BackChars(std::string_view text, size_t position, size_t count);

constexpr size_t EncodedLength(char16_t unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }
void AppendUnit(std::string& text, char16_t unit);

// Decodes into `units` and returns how many were stored, or 0 when they do not fit; text.size() always
// suffices. A last character that is cut short is stored as a 0 unit.
size_t ToUtf16(std::string_view text, std::span<char16_t> units);
// A last character that is cut short is dropped.
[[nodiscard]] std::u16string ToUtf16(std::string_view text);

}  // namespace lirra::Utf8
