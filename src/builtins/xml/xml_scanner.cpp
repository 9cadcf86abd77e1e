#include "builtins/xml/xml_scanner.h"

#include <algorithm>

#include "foundation/text/c_str.h"
#include "foundation/values/char_text.h"

namespace lirra {
namespace {

constexpr std::string_view kDeclarationStart = "<?xml";
constexpr std::string_view kDeclarationEnd = "?>";
constexpr std::string_view kCDataEnd = "]]>";
constexpr std::string_view kCommentEnd = "-->";

}  // namespace

template <typename Char>
XmlStatus XmlScanner<Char>::Next(Token& token) {
  token.emptyElement = false;
  token.attributes.clear();
  while (!rest_.empty()) {
    if (skipWhite_) {
      const View after = Text::SkipBlanks(rest_);
      if (after.empty() || after[0] == '<') rest_ = after;
      // To older content, blanks at the very end are an empty text.
      if (rest_.empty() && version_ >= 6) break;
    }
    if (!rest_.starts_with('<')) return ScanText(token);
    if (IsAt(kDeclarationStart)) return ScanDeclaration(token);
    if (IsAt("<!DOCTYPE")) return ScanDocumentType(token);
    if (Skip("<![CDATA[")) return ScanCData(token);
    if (!Skip("<!--")) return ScanTag(token);
    const size_t end = Find(kCommentEnd, 0);
    if (end == View::npos) return XmlStatus::OpenComment;
    Take(end + kCommentEnd.size());
  }
  return XmlStatus::End;
}

template <typename Char>
auto XmlScanner<Char>::Take(size_t count) -> View {
  const View front = rest_.substr(0, count);
  rest_.remove_prefix(front.size());
  return front;
}

template <typename Char>
template <typename Stop>
auto XmlScanner<Char>::TakeUntil(Stop stop) -> View {
  size_t count = 0;
  while (count < rest_.size() && !stop(rest_[count], count)) ++count;
  return Take(count);
}

// In any letter case.
template <typename Char>
bool XmlScanner<Char>::IsAt(std::string_view marker) const {
  return marker.size() <= rest_.size() &&
         std::equal(marker.begin(), marker.end(), rest_.begin(), [](char wanted, Char unit) {
           return unit == CStr::ToLowerAscii(wanted) || unit == CStr::ToUpperAscii(wanted);
         });
}

template <typename Char>
bool XmlScanner<Char>::Skip(std::string_view marker) {
  if (!IsAt(marker)) return false;
  Take(marker.size());
  return true;
}

template <typename Char>
size_t XmlScanner<Char>::Find(std::string_view marker, size_t from) const {
  const auto found = std::search(rest_.begin() + from, rest_.end(), marker.begin(), marker.end());
  return found == rest_.end() ? View::npos : static_cast<size_t>(found - rest_.begin());
}

template <typename Char>
XmlStatus XmlScanner<Char>::ScanText(Token& token) {
  token.kind = XmlTokenKind::Text;
  token.text = Take(rest_.find('<'));
  return XmlStatus::Ok;
}

// The encoding that a declaration names changes nothing.
template <typename Char>
XmlStatus XmlScanner<Char>::ScanDeclaration(Token& token) {
  const size_t end = Find(kDeclarationEnd, kDeclarationStart.size());
  if (end == View::npos) return XmlStatus::OpenDeclaration;
  token.kind = XmlTokenKind::Declaration;
  token.text = Take(end + kDeclarationEnd.size());
  return XmlStatus::Ok;
}

template <typename Char>
XmlStatus XmlScanner<Char>::ScanDocumentType(Token& token) {
  size_t depth = 0;
  for (size_t i = 0; i < rest_.size(); ++i) {
    if (rest_[i] == '<') ++depth;
    if (rest_[i] == '>' && --depth == 0) {
      token.kind = XmlTokenKind::DocumentType;
      token.text = Take(i + 1);
      return XmlStatus::Ok;
    }
  }
  return XmlStatus::OpenDocumentType;
}

template <typename Char>
XmlStatus XmlScanner<Char>::ScanCData(Token& token) {
  const size_t end = Find(kCDataEnd, 0);
  if (end == View::npos) return XmlStatus::OpenCData;
  token.kind = XmlTokenKind::CData;
  token.text = Take(end);
  Take(kCDataEnd.size());
  return XmlStatus::Ok;
}

template <typename Char>
XmlStatus XmlScanner<Char>::ScanTag(Token& token) {
  Take(1);
  token.kind = XmlTokenKind::Tag;
  token.text = TakeUntil([this](Char unit, size_t at) {
    return IsXmlBlank(unit) || unit == '>' || (unit == '/' && rest_.substr(at + 1).starts_with('>'));
  });
  if (token.text.empty()) return XmlStatus::MalformedTag;
  while (true) {
    rest_ = Text::SkipBlanks(rest_);
    token.emptyElement = Skip("/>");
    if (token.emptyElement || Skip(">")) return XmlStatus::Ok;
    if (const XmlStatus status = ScanAttribute(token); status != XmlStatus::Ok) return status;
  }
}

template <typename Char>
XmlStatus XmlScanner<Char>::ScanAttribute(Token& token) {
  const View name =
      TakeUntil([](Char unit, size_t) { return IsXmlBlank(unit) || unit == '=' || unit == '>'; });
  rest_ = Text::SkipBlanks(rest_);
  if (name.empty() || !Skip("=")) return XmlStatus::MalformedTag;
  rest_ = Text::SkipBlanks(rest_);
  if (!IsAt("\"") && !IsAt("'")) return XmlStatus::MalformedTag;

  const View quote = Take(1);
  const bool oneLine = version_ < 7;
  const View value = TakeUntil([&](Char unit, size_t) {
    return unit == quote[0] || unit == '<' || (oneLine && (unit == '\r' || unit == '\n'));
  });
  if (Take(1) != quote) return XmlStatus::OpenAttributeValue;
  token.attributes.push_back({name, value});
  return XmlStatus::Ok;
}

template class XmlScanner<char>;
template class XmlScanner<char16_t>;

}  // namespace lirra
