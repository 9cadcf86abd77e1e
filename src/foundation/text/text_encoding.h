// Conversions between the encodings in which 8-bit text reaches the player. Content before version 6 keeps
// its text in the system code page, later content in UTF-8. A conversion that fails gives the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lirra {

enum class TextEncoding : uint8_t {
  Utf8,
  Utf16BigEndian,
  Utf16LittleEndian,
  Western,   // code page 1252
  Japanese,  // code page 932
  KeyboardCodePage,
  SystemCodePage,
};

namespace Text {

inline constexpr int kFirstUtf8Version = 6;

bool IsAscii(std::string_view text);

// SystemCodePage when the bytes begin with no byte-order mark.
TextEncoding DetectBom(std::string_view bytes);
[[nodiscard]] std::string_view SkipBom(std::string_view bytes);

// UTF-16 input ends at its first 0 unit.
[[nodiscard]] std::string ToUtf8ByEncoding(std::string_view bytes, TextEncoding encoding);
// For the four code-page encodings only.
[[nodiscard]] std::string CodePageToUtf8(std::string_view text,
                                         TextEncoding encoding = TextEncoding::SystemCodePage);
// Characters that the code page lacks become '?'.
[[nodiscard]] std::string Utf8ToSystemCodePage(std::string_view text);

// UTF-8 text in the form that content of this version keeps.
[[nodiscard]] std::string Utf8ToContentBytes(std::string_view text, int version);
// Text from outside in that form. It is taken to be so already, unless the movie asked for the code page.
[[nodiscard]] std::string ToContentEncoding(std::string_view text, int version, bool useCodePage);

}  // namespace Text
}  // namespace lirra
