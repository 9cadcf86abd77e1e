// Reads 8-bit XML token by token, with the entities decoded: for HTML in text fields, policy files and the
// debugger's commands.
//
//   XmlTokenizer tokenizer(text, {.version = 8, .skipWhite = true});
//   for (XmlTag tag; tokenizer.NextToken(tag) == XmlStatus::Ok;) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/xml/xml_entities.h"
#include "builtins/xml/xml_scanner.h"

namespace lirra {

struct XmlTag {
  struct Attribute {
    std::string name;
    std::string value;
  };

  // Names match in any letter case; of two alike the later one counts.
  std::optional<std::string_view> GetAttribute(std::string_view attribute) const;
  // Nothing, too, for a value that is no number.
  std::optional<double> GetAttributeNumber(std::string_view attribute) const;
  std::optional<int32_t> GetAttributeInt(std::string_view attribute) const;

  XmlTokenKind kind = XmlTokenKind::Text;
  std::string name;  // An end tag's begins with '/'. Of the other kinds, the whole text.
  bool emptyElement = false;
  std::vector<Attribute> attributes;  // The last one first.
};

class XmlTokenizer {
 public:
  struct Options {
    int version = 0;             // Of the text's owner.
    bool useCodepage = false;    // Numeric references are characters of the system code page.
    bool skipWhite = false;      // Texts of blanks alone are dropped.
    bool condenseWhite = false;  // Each run of blanks in a text becomes one space.
  };

  // The text is borrowed.
  XmlTokenizer(std::string_view text, const Options& options)
      : scanner_(text, options.version, options.skipWhite), options_(options) {}

  // Stop at the first answer that is not Ok.
  XmlStatus NextToken(XmlTag& tag, std::span<const XmlEntity> entities = kXmlEntities);

 private:
  XmlScanner<char> scanner_;
  XmlScanner<char>::Token token_;
  Options options_;
};

}  // namespace lirra
