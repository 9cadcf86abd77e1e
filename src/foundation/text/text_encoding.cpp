#include "foundation/text/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "foundation/text/utf16.h"
#include "foundation/text/utf8.h"
#include "platform/code_page.h"

namespace lirra::Text {
namespace {

struct ByteOrderMark {
  std::string_view bytes;
  TextEncoding encoding;
};

const ByteOrderMark& LeadingMark(std::string_view bytes) {
  static constexpr ByteOrderMark kMarks[] = {{"\xFE\xFF", TextEncoding::Utf16BigEndian},
                                             {"\xFF\xFE", TextEncoding::Utf16LittleEndian},
                                             {"\xEF\xBB\xBF", TextEncoding::Utf8}};
  static constexpr ByteOrderMark kNoMark = {"", TextEncoding::SystemCodePage};
  for (const ByteOrderMark& mark : kMarks) {
    if (bytes.starts_with(mark.bytes)) return mark;
  }
  return kNoMark;
}

std::string DecodeCodePage(std::string_view text, int codePage) {
  return IsAscii(text) ? std::string(text) : Utf16::ToUtf8(CodePage::ToUtf16(text, codePage));
}

}  // namespace

bool IsAscii(std::string_view text) {
  // Eight bytes at a time and without an early exit, since most texts pass.
  uint64_t seen = 0;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    seen |= word;
  }
  for (; at < text.size(); ++at) seen |= static_cast<uint8_t>(text[at]);
  return (seen & 0x8080808080808080) == 0;
}

TextEncoding DetectBom(std::string_view bytes) { return LeadingMark(bytes).encoding; }

std::string_view SkipBom(std::string_view bytes) { return bytes.substr(LeadingMark(bytes).bytes.size()); }

std::string ToUtf8ByEncoding(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return std::string(bytes);
    case TextEncoding::Utf16BigEndian: return Utf16::ToUtf8(Utf16::FromBytes(bytes, true));
    case TextEncoding::Utf16LittleEndian: return Utf16::ToUtf8(Utf16::FromBytes(bytes, false));
    default: return CodePageToUtf8(bytes, encoding);
  }
}

std::string CodePageToUtf8(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Western: return DecodeCodePage(text, CodePage::kWestern);
    case TextEncoding::Japanese: return DecodeCodePage(text, CodePage::kJapanese);
    case TextEncoding::KeyboardCodePage: return DecodeCodePage(text, KeyboardCodePage());
    case TextEncoding::SystemCodePage: return DecodeCodePage(text, CodePage::System());
    default: return {};
  }
}

std::string Utf8ToSystemCodePage(std::string_view text) {
  return IsAscii(text) ? std::string(text) : CodePage::FromUtf16(Utf8::ToUtf16(text), CodePage::System());
}

std::string Utf8ToContentBytes(std::string_view text, int version) {
  return version < kFirstUtf8Version ? Utf8ToSystemCodePage(text) : std::string(text);
}

std::string ToContentEncoding(std::string_view text, int version, bool useCodePage) {
  return useCodePage && version >= kFirstUtf8Version ? CodePageToUtf8(text) : std::string(text);
}

}  // namespace lirra::Text
