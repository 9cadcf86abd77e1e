#include "builtins/xml/xml_entities.h"

#include <algorithm>
#include <optional>

#include "foundation/text/c_str.h"
#include "foundation/text/text_encoding.h"
#include "foundation/text/utf8.h"
#include "foundation/values/char_text.h"
#include "foundation/values/number_text.h"
#include "foundation/values/utf16_buf.h"

namespace lirra::Xml {
namespace {

constexpr char16_t kNoBreakSpace = 0xA0;

// `decode(name, out)` appends what the name stands for, or is false. A reference to 0 ends the text.
template <typename Char, typename Decode>
std::basic_string<Char> ReplaceReferences(std::basic_string_view<Char> text, Decode decode) {
  std::basic_string<Char> out;
  size_t copied = 0;
  size_t semicolon = 0;
  for (size_t start = text.find('&'); start != text.npos;
       start = text.find('&', std::max(start + 1, copied))) {
    if (semicolon <= start) semicolon = text.find(';', start);
    if (semicolon == text.npos) break;
    out += text.substr(copied, start - copied);
    copied = decode(text.substr(start + 1, semicolon - start - 1), out) ? semicolon + 1 : start;
  }
  out += text.substr(copied);
  out.resize(std::min(out.size(), out.find(Char{})));
  return out;
}

template <typename Char>
bool AppendNamed(std::basic_string_view<Char> name, std::basic_string<Char>& out) {
  for (const XmlEntity& entity : kXmlEntities) {
    if (!std::equal(name.begin(), name.end(), entity.name.begin(), entity.name.end())) continue;
    out += entity.character;
    return true;
  }
  return false;
}

// Takes "#" or "#x" off a name that is a number.
template <typename Char>
std::optional<int> TakeRadix(std::basic_string_view<Char>& name) {
  if (!name.starts_with('#')) return std::nullopt;
  const bool hexadecimal = name.substr(1).starts_with('x');
  name.remove_prefix(hexadecimal ? 2 : 1);
  return hexadecimal ? 16 : 10;
}

std::optional<char16_t> PlainNumber(std::string_view name) {
  const std::optional<int> radix = TakeRadix(name);
  if (!radix || name.empty() || Number::DigitValue(name[0]) < 0) return std::nullopt;
  return Number::ParseIntNarrow(name, *radix, true);
}

std::string CodePageBytes(char16_t code) { return Text::UnitsToCodePageBytes({&code, 1}); }

}  // namespace

void AppendEscaped(Utf16Buf& out, std::u16string_view text) {
  for (const char16_t unit : text) {
    const XmlEntity* entity = std::find_if(std::begin(kXmlEntities), std::end(kXmlEntities),
                                           [unit](const XmlEntity& each) { return each.character == unit; });
    if (entity == std::end(kXmlEntities)) {
      out.Push(unit);
      continue;
    }
    out.Push('&');
    for (const char letter : entity->name) out.Push(letter);
    out.Push(';');
  }
}

std::string Unescape(std::string_view text) { return ReplaceReferences(text, AppendNamed<char>); }

std::string DecodeEntities(std::string_view text, std::span<const XmlEntity> entities, int version,
                           bool useCodepage) {
  return ReplaceReferences(text, [&](std::string_view name, std::string& out) {
    for (const XmlEntity& entity : entities) {
      if (!CStr::EqualsNoCase(name, entity.name)) continue;
      out += entity.character;
      return true;
    }
    const std::optional<char16_t> code = PlainNumber(name);
    if (!code) return false;
    if (version < Text::kFirstUtf8Version || useCodepage) {
      out += Text::ToContentEncoding(CodePageBytes(*code), version, useCodepage);
    } else {
      Utf8::AppendUnit(out, *code);
    }
    return true;
  });
}

std::u16string DecodeEntities(std::u16string_view text, bool useCodepage) {
  return ReplaceReferences(text, [useCodepage](std::u16string_view name, std::u16string& out) {
    if (name == u"nbsp") {
      out += kNoBreakSpace;
      return true;
    }
    const std::optional<int> radix = TakeRadix(name);
    if (!radix) return AppendNamed(name, out);
    const std::optional<char16_t> code = Number::ParseIntWide(name, *radix, false);
    if (code)
      out +=
          useCodepage ? Utf8::ToUtf16(Text::CodePageToUtf8(CodePageBytes(*code))) : std::u16string(1, *code);
    return code.has_value();
  });
}

}  // namespace lirra::Xml
