// Cuts XML text, of 8-bit or 16-bit units, into tokens. It is forgiving: it validates nothing and knows no
// nesting. Tokens are views of the text with their entities still in them, since each reader decodes by rules
// of its own.
#pragma once

#include <string_view>
#include <vector>

namespace lirra {

// Scripts see these numbers.
enum class XmlTokenKind { Tag = 1, Text = 3, Declaration = 4, DocumentType = 5, CData = 6 };

enum class XmlStatus {
  Ok = 0,
  End = -1,
  OpenCData = -2,
  OpenDeclaration = -3,
  OpenDocumentType = -4,
  OpenComment = -5,
  MalformedTag = -6,
  OutOfMemory = -7,
  OpenAttributeValue = -8,
  OpenElement = -9,
  StrayEndTag = -10,
};

template <typename Char>
class XmlScanner {
 public:
  using View = std::basic_string_view<Char>;

  struct Attribute {
    View name;
    View value;
  };

  struct Token {
    XmlTokenKind kind = XmlTokenKind::Text;
    View text;  // Of a tag its name, which for an end tag begins with '/'.
    bool emptyElement = false;
    std::vector<Attribute> attributes;  // As they appear.
  };

  // The text ends at its first zero, and must outlast the tokens. `skipWhite` drops texts of blanks alone.
  XmlScanner(View text, int version, bool skipWhite)
      : rest_(text.substr(0, text.find(Char{}))), version_(version), skipWhite_(skipWhite) {}

  // Comments are passed over. The token is only good after Ok.
  XmlStatus Next(Token& token);

 private:
  View Take(size_t count);
  template <typename Stop>
  View TakeUntil(Stop stop);
  bool IsAt(std::string_view marker) const;
  bool Skip(std::string_view marker);
  size_t Find(std::string_view marker, size_t from) const;

  XmlStatus ScanText(Token& token);
  XmlStatus ScanDeclaration(Token& token);
  XmlStatus ScanDocumentType(Token& token);
  XmlStatus ScanCData(Token& token);
  XmlStatus ScanTag(Token& token);
  XmlStatus ScanAttribute(Token& token);

  View rest_;
  int version_;
  bool skipWhite_;
};

constexpr bool IsXmlBlank(int unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r'; }

}  // namespace lirra
