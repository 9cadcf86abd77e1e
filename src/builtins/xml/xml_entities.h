// The references by which XML text spells characters: "&name;" and "&#number;".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

class Utf16Buf;

struct XmlEntity {
  char character;
  std::string_view name;
};

inline constexpr XmlEntity kXmlEntities[] = {
    {'&', "amp"}, {'"', "quot"}, {'\'', "apos"}, {'<', "lt"}, {'>', "gt"}};

namespace Xml {

// Replaces the characters of kXmlEntities, and no others.
void AppendEscaped(Utf16Buf& out, std::u16string_view text);

// In all three, an ampersand that begins no known reference stays. The first knows kXmlEntities alone, in
// their exact spelling.
std::string Unescape(std::string_view text);
// For 8-bit text: names in any letter case, and numbers as content of this version encodes them. With
// `useCodepage` a number is a character of the system code page.
std::string DecodeEntities(std::string_view text, std::span<const XmlEntity> entities, int version,
                           bool useCodepage);
// For the XML class: exact names, "nbsp" among them, and numbers as far as their digits go.
std::u16string DecodeEntities(std::u16string_view text, bool useCodepage);

}  // namespace Xml
}  // namespace lirra
