#include "builtins/xml/xml_tokenizer.h"

#include "foundation/text/c_str.h"
#include "foundation/values/number_text.h"

namespace lirra {
namespace {

std::string CondenseBlanks(std::string_view text) {
  std::string condensed;
  for (const char c : text) {
    if (!IsXmlBlank(c)) {
      condensed += c;
    } else if (!condensed.ends_with(' ')) {
      condensed += ' ';
    }
  }
  return condensed;
}

}  // namespace

std::optional<std::string_view> XmlTag::GetAttribute(std::string_view attribute) const {
  for (const Attribute& each : attributes) {
    if (CStr::EqualsNoCase(each.name, attribute)) return each.value;
  }
  return std::nullopt;
}

std::optional<double> XmlTag::GetAttributeNumber(std::string_view attribute) const {
  const auto value = GetAttribute(attribute);
  return value ? Number::ParseDouble(*value, true) : std::nullopt;
}

std::optional<int32_t> XmlTag::GetAttributeInt(std::string_view attribute) const {
  const auto value = GetAttribute(attribute);
  return value ? Number::ParseIntNarrow(*value, 10, true) : std::nullopt;
}

XmlStatus XmlTokenizer::NextToken(XmlTag& tag, std::span<const XmlEntity> entities) {
  tag = {};
  if (const XmlStatus status = scanner_.Next(token_); status != XmlStatus::Ok) return status;
  const auto decode = [&](std::string_view text) {
    return Xml::DecodeEntities(text, entities, options_.version, options_.useCodepage);
  };
  tag.kind = token_.kind;
  tag.emptyElement = token_.emptyElement;
  if (tag.kind == XmlTokenKind::Text && options_.condenseWhite) {
    tag.name = decode(CondenseBlanks(token_.text));
  } else if (tag.kind == XmlTokenKind::Text || tag.kind == XmlTokenKind::Tag) {
    tag.name = decode(token_.text);
  } else {
    tag.name = token_.text;
  }
  for (auto each = token_.attributes.rbegin(); each != token_.attributes.rend(); ++each) {
    tag.attributes.push_back({decode(each->name), decode(each->value)});
  }
  return XmlStatus::Ok;
}

}  // namespace lirra
