// The root of an XML object's tree: an element without a name, with the declarations and the object's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "builtins/xml/xml_node.h"

namespace lirra {

class XmlDocument final : public XmlNode {
 public:
  XmlDocument() : XmlNode(NativeKind::XmlDocument, XmlNodeType::Element, nullptr) {}

  void BindTo(ScriptObject& object) override;
  // Replaces the content and sets `status`. It stops at the first error, and keeps what it has built.
  void Parse(std::u16string_view text);
  // Unless the object has been told, its class decides.
  bool IgnoresWhite();

  // All but the status are unset until a script or the parser writes them.
  GcPtr<ScriptString> contentType;
  GcPtr<ScriptString> xmlDeclaration;
  GcPtr<ScriptString> documentTypeDeclaration;
  std::optional<bool> ignoreWhite;
  std::optional<bool> loaded;
  int32_t status = 0;
};

}  // namespace lirra
