#include "foundation/text/utf8.h"

#include <algorithm>

namespace lirra::Utf8 {
namespace {

struct Progress {
  size_t bytes = 0;
  size_t units = 0;
};

// Decodes whole characters until the text or the room ends.
Progress DecodeWholeCharacters(std::string_view text, std::span<char16_t> units) {
  Progress done;
  while (done.bytes < text.size() && done.units < units.size()) {
    if (const auto byte = static_cast<uint8_t>(text[done.bytes]); SequenceLength(byte) == 1) {
      units[done.units++] = byte;
      ++done.bytes;
      continue;
    }
    const Decoded character = DecodeBounded(text.substr(done.bytes));
    if (character.length == 0) break;
    units[done.units++] = character.unit;
    done.bytes += character.length;
  }
  return done;
}

}  // namespace

Decoded DecodeBounded(std::string_view text) {
  if (text.empty()) return {0, 0};
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const size_t length = SequenceLength(byte(0));
  if (length > text.size()) return {kReplacement, 0};
  if (length == 1) return {byte(0), 1};
  if (length == 2 && IsContinuation(byte(1))) {
    return {static_cast<char16_t>((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
  }
  if (length == 3 && IsContinuation(byte(1)) && IsContinuation(byte(2))) {
    return {static_cast<char16_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)), 3};
  }
  return {kReplacement, length};
}

Decoded Decode(std::string_view text) {
  const Decoded character = DecodeBounded(text);
  return {character.unit, character.length != 0 ? character.length : text.size()};
}

std::optional<size_t> BackChars(std::string_view text, size_t position, size_t count) {
  position = std::min(position, text.size());
  while (count > 0) {
    if (position == 0) return std::nullopt;
    if (!IsContinuation(static_cast<uint8_t>(text[--position]))) --count;
  }
  return position;
}

void AppendUnit(std::string& text, char16_t unit) {
  const auto continuation = [](int bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };
  switch (EncodedLength(unit)) {
    case 1: text += static_cast<char>(unit); break;
    case 2: text += {static_cast<char>(0xC0 | unit >> 6), continuation(unit)}; break;
    default: text += {static_cast<char>(0xE0 | unit >> 12), continuation(unit >> 6), continuation(unit)};
  }
}

size_t ToUtf16(std::string_view text, std::span<char16_t> units) {
  const Progress done = DecodeWholeCharacters(text, units);
  if (done.bytes == text.size()) return done.units;
  if (done.units == units.size()) return 0;
  units[done.units] = 0;
  return done.units + 1;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units(text.size(), u'\0');
  units.resize(DecodeWholeCharacters(text, units).units);
  return units;
}

}  // namespace lirra::Utf8
