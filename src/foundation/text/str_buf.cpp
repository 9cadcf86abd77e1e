#include "foundation/text/str_buf.h"

#include <charconv>
#include <iterator>

#include "foundation/numbers/num.h"
#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"

namespace lirra {

void StrBuf::AppendInt(int64_t value, int radix) {
  if (radix < 2 || radix > 36) return;
  char digits[1 + 64];
  text_.append(digits, std::to_chars(digits, std::end(digits), value, radix).ptr);
}

void StrBuf::AppendHexByte(uint8_t byte) {
  text_ += Num::HexDigitChar(byte >> 4);
  text_ += Num::HexDigitChar(byte);
}

void StrBuf::AppendEscape(char byte) {
  text_ += '%';
  AppendHexByte(static_cast<uint8_t>(byte));
}

void StrBuf::AppendFormatV(std::string_view format, std::span<const FormatArgument> arguments) {
  size_t used = 0;
  const auto next = [&] { return used < arguments.size() ? arguments[used++] : FormatArgument(0); };
  while (true) {
    const size_t percent = format.find('%');
    Append(format.substr(0, percent));
    if (percent == format.npos || percent + 1 == format.size()) return;
    switch (format[percent + 1]) {
      case 'd': AppendInt(next().number); break;
      case 's': Append(next().text); break;
      case 'c': AppendChar(static_cast<char>(next().number)); break;
      case 'b': AppendChar(next().number != 0 ? 't' : 'f'); break;
      case '3': Append(next().text.substr(0, 3)); break;
      case '2': {
        const int64_t value = next().number;
        if (value < 10) AppendChar('0');
        AppendInt(value);
        break;
      }
      default: break;
    }
    format.remove_prefix(percent + 2);
  }
}

void StrBuf::AppendUrlEncoded(std::string_view text, int version, bool spaceAsPlus, bool useCodePage) {
  std::string converted;
  if (useCodePage && version >= Text::kFirstUtf8Version) text = converted = Text::Utf8ToSystemCodePage(text);
  for (const char c : text) {
    if (CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c)) {
      AppendChar(c);
    } else if (c == ' ' && spaceAsPlus) {
      AppendChar('+');
    } else {
      AppendEscape(c);
    }
  }
}

std::string StrBuf::Escaped(std::string_view text, bool escapeSingleBytes) {
  StrBuf result;
  while (!text.empty()) {
    const char c = text.front();
    const size_t length = Utf8::SequenceLength(static_cast<uint8_t>(c));
    const std::string_view character = text.substr(0, length);
    const bool plain = CStr::IsAsciiLetter(c) || CStr::IsAsciiDigit(c) || c == '.' || c == '-';
    if (length == 1 && (plain || !escapeSingleBytes)) {
      result.AppendChar(c);
    } else {
      for (const char byte : character) result.AppendEscape(byte);
    }
    text.remove_prefix(character.size());
  }
  return result.Take();
}

}  // namespace lirra
