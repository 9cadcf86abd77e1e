// Builds 8-bit text: a std::string with the player's own small formatter and its two kinds of URL escaping.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace lirra {

// One argument of a format: a number or a text. Asked for the other kind, it is 0 or empty.
struct FormatArgument {
  template <std::integral T>
  FormatArgument(T value) : number(static_cast<int64_t>(value)) {}
  FormatArgument(std::string_view value) : text(value) {}
  FormatArgument(const std::string& value) : text(value) {}
  FormatArgument(const char* value) : text(value ? value : "") {}

  int64_t number = 0;
  std::string_view text;
};

class StrBuf {
 public:
  StrBuf() = default;
  explicit StrBuf(std::string_view text) : text_(text) {}

  const std::string& Str() const { return text_; }
  std::string Take() { return std::exchange(text_, {}); }

  void Append(std::string_view text) { text_ += text; }
  void AppendChar(char c) { text_ += c; }
  // In lower case. A radix outside 2 to 36 appends nothing.
  void AppendInt(int64_t value, int radix = 10);
  // Two digits, in upper case.
  void AppendHexByte(uint8_t byte);

  // %d number, %s text, %c character, %b 't' or 'f', %2 at least two digits, %3 a text's first three bytes.
  // Any other conversion, "%%" included, prints nothing and takes no argument.
  void AppendFormatV(std::string_view format, std::span<const FormatArgument> arguments);
  template <typename... Arguments>
  void AppendFormat(std::string_view format, const Arguments&... arguments) {
    AppendFormatV(format, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
  }
  template <typename... Arguments>
  [[nodiscard]] static std::string Format(std::string_view format, const Arguments&... arguments) {
    StrBuf buffer;
    buffer.AppendFormat(format, arguments...);
    return buffer.Take();
  }

  // Everything but letters and digits as %XX. From version 6 the text is UTF-8, and useCodePage sends it in
  // the system code page instead.
  void AppendUrlEncoded(std::string_view text, int version, bool spaceAsPlus, bool useCodePage);
  // UTF-8 text with its multi-byte characters as %XX and, with escapeSingleBytes, also everything else but
  // letters, digits, '.' and '-'.
  [[nodiscard]] static std::string Escaped(std::string_view text, bool escapeSingleBytes);

 private:
  void AppendEscape(char byte);

  std::string text_;
};

}  // namespace lirra
