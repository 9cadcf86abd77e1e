#include "foundation/values/char_text.h"

#include <utility>

#include "foundation/text/text_encoding.h"
#include "foundation/text/utf16.h"
#include "foundation/text/utf8.h"
#include "platform/code_page.h"

namespace lirra::Text {
namespace {

// The bytes that the character at the start of `text` claims, which may be more than are left.
size_t ClaimedLength(std::string_view text, int version) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (version >= kFirstUtf8Version) return Utf8::SequenceLength(lead);
  return lead >= kFirstNonAscii && IsDbcsLeadByte(lead) ? 2 : 1;
}

std::string_view SkipChar(std::string_view text, int version) {
  return text.substr(std::min(ClaimedLength(text, version), text.size()));
}

constexpr int kCodePageVersion = kFirstUtf8Version - 1;

char16_t PairUnit(std::string_view text) {
  return static_cast<char16_t>(static_cast<uint8_t>(text[0]) << 8 | static_cast<uint8_t>(text[1]));
}

// Takes the first character as old content orders it: a single byte is sign-extended to 16 bits.
int TakeSortValue(std::string_view& text) {
  if (text.empty()) return 0;
  const std::string_view first = std::exchange(text, SkipChar(text, kCodePageVersion));
  return first.size() - text.size() == 2 ? PairUnit(first) : static_cast<char16_t>(static_cast<int8_t>(first[0]));
}

}  // namespace

std::u16string CodePageBytesToUnits(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t length = ClaimedLength(bytes, kCodePageVersion);
    if (length > bytes.size()) break;
    units += length == 2 ? PairUnit(bytes) : static_cast<uint8_t>(bytes[0]);
    bytes.remove_prefix(length);
  }
  return units;
}

std::string UnitsToCodePageBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (char16_t unit : units) {
    if (unit > UINT8_MAX) bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit);
  }
  return bytes;
}

std::u16string ContentBytesToUnits(std::string_view bytes, int version) {
  return version < kFirstUtf8Version ? CodePageBytesToUnits(bytes) : Utf8::ToUtf16(bytes);
}

int32_t CharCount(std::string_view text, int version, bool doubleByte) {
  if (version < kFirstUtf8Version && !doubleByte) return static_cast<int32_t>(text.size());
  int32_t count = 0;
  for (; !text.empty(); text = SkipChar(text, version)) ++count;
  return count;
}

int CompareChars(std::string_view a, std::string_view b, int version) {
  if (version >= kFirstUtf8Version) return Utf16::Compare(Utf8::ToUtf16(a), Utf8::ToUtf16(b));
  while (!a.empty()) {
    if (const int difference = TakeSortValue(a) - TakeSortValue(b)) return difference;
  }
  return b.empty() ? 0 : -static_cast<int8_t>(b[0]);
}

std::string_view SkipChars(std::string_view text, int32_t count, int version) {
  for (; count > 0 && !text.empty(); --count) text = SkipChar(text, version);
  return text;
}

std::string_view CharSubstring(std::string_view text, int32_t start, int32_t count, int version, bool doubleByte) {
  if (count < 0) count = INT32_MAX;
  if (version < kFirstUtf8Version && !doubleByte) {
    return text.substr(std::min<size_t>(std::max(start, 0), text.size()), count);
  }
  text = SkipChars(text, start, version);
  return text.substr(0, text.size() - SkipChars(text, count, version).size());
}

}  // namespace lirra::Text
