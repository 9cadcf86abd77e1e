#include "builtins/xml/xml_document.h"

#include <string>

#include "builtins/xml/xml_entities.h"
#include "builtins/xml/xml_properties.h"
#include "builtins/xml/xml_scanner.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

class XmlTreeBuilder {
 public:
  explicit XmlTreeBuilder(XmlDocument& document)
      : player_(document.GetPlayer()),
        document_(document),
        parent_(&document),
        version_(player_.CurrentContentVersion()),
        useCodepage_(version_ >= 6 && player_.UseCodepage()),
        idName_(player_.InternInScope("id")) {}

  XmlStatus Build(std::u16string_view text) {
    const Gc::Deferral deferral(player_.gc);
    XmlScanner<char16_t> scanner(text, version_, document_.IgnoresWhite());
    XmlStatus status = XmlStatus::Ok;
    while (status == XmlStatus::Ok) {
      status = player_.ContinueNativeLoop() ? scanner.Next(token_) : XmlStatus::OutOfMemory;
      if (status == XmlStatus::Ok) status = AddToken();
    }
    if (status != XmlStatus::End) return status;
    return parent_ == &document_ ? XmlStatus::Ok : XmlStatus::OpenElement;
  }

 private:
  XmlStatus AddToken() {
    switch (token_.kind) {
      case XmlTokenKind::Text: return AddText(Decoded(token_.text));
      case XmlTokenKind::CData: return AddText(token_.text);
      case XmlTokenKind::Declaration: return AddDeclaration();
      case XmlTokenKind::DocumentType:
        document_.documentTypeDeclaration = NewString(token_.text);
        return AddPlaceholder(XmlNodeType::DocumentType);
      case XmlTokenKind::Tag: break;
    }
    const std::u16string_view name = Decoded(token_.text);
    return name.starts_with('/') ? CloseElement(name.substr(1)) : OpenElement(player_.InternWide(name));
  }

  // Good until the next call.
  std::u16string_view Decoded(std::u16string_view text) {
    if (text.find('&') == text.npos) return text;
    return decoded_ = Xml::DecodeEntities(text, useCodepage_);
  }

  ScriptString* NewString(std::u16string_view text) {
    return ScriptString::FromUtf16(player_.gc, text, version_);
  }

  XmlStatus AddText(std::u16string_view text) {
    ScriptString* value = NewString(text);
    if (!value) return XmlStatus::OutOfMemory;
    parent_->AppendChild(*player_.gc.New<XmlNode>(XmlNodeType::Text, value));
    return XmlStatus::Ok;
  }

  XmlStatus AddDeclaration() {
    ScriptString* earlier = document_.xmlDeclaration;
    ScriptString* text = NewString(token_.text);
    document_.xmlDeclaration = earlier ? ScriptString::Concat(earlier, text) : text;
    return AddPlaceholder(XmlNodeType::Declaration);
  }

  XmlStatus AddPlaceholder(XmlNodeType type) {
    if (version_ == 5) parent_->AppendChild(*player_.gc.New<XmlNode>(type, ScriptString::Empty(player_.gc)));
    return XmlStatus::Ok;
  }

  XmlStatus OpenElement(ScriptValue name) {
    if (!name.IsString()) return XmlStatus::OutOfMemory;
    auto* element = player_.gc.New<XmlNode>(XmlNodeType::Element, name.AsString());
    // Members are listed newest first, which gives these back in the order of the text.
    for (auto attribute = token_.attributes.rbegin(); attribute != token_.attributes.rend(); ++attribute) {
      ScriptString* value = NewString(Decoded(attribute->value));
      if (!value) return XmlStatus::OutOfMemory;
      element->Attributes().SetMember(player_.InternWide(attribute->name), ScriptValue::FromString(value));
    }
    parent_->AppendChild(*element);
    if (!token_.emptyElement) parent_ = element;
    if (!token_.attributes.empty()) RecordId(*element);
    return XmlStatus::Ok;
  }

  static bool IsNamed(const XmlNode* node, std::u16string_view name) {
    return node && node->Name() && !name.empty() && node->Name()->Units() == name;
  }

  XmlStatus CloseElement(std::u16string_view name) {
    XmlNode* outer = parent_->Parent();
    if (!outer || !IsNamed(parent_, name))
      return IsNamed(outer, name) ? XmlStatus::OpenElement : XmlStatus::StrayEndTag;
    parent_ = outer;
    return XmlStatus::Ok;
  }

  void RecordId(XmlNode& element) {
    const ScriptValue id = element.Attributes().GetOwn(idName_).value_or(ScriptValue());
    if (id.Chars().empty()) return;
    const ScriptValue object = ScriptValue::FromObject(&element.Object());
    IdMap().SetMember(player_.AsNameAtom(id), object);
  }

  // Older content finds its elements on the document itself.
  ScriptObject& IdMap() {
    ScriptObject& owner = document_.Object();
    if (version_ < 8) return owner;
    ScriptObject* map = owner.GetOwn("idMap").value_or(ScriptValue()).ObjectOrNull();
    if (!map) owner.Set("idMap", map = player_.NewObject());
    return *map;
  }

  Player& player_;
  XmlDocument& document_;
  XmlNode* parent_;
  const int version_;
  const bool useCodepage_;
  const ScriptValue idName_;
  XmlScanner<char16_t>::Token token_;
  std::u16string decoded_;
};

}  // namespace

// A class takes one list of properties only, so the document's come first: those of nodes are inherited.
void XmlDocument::BindTo(ScriptObject& object) {
  Xml::AddDocumentProperties(object);
  XmlNode::BindTo(object);
}

void XmlDocument::Parse(std::u16string_view text) {
  xmlDeclaration = documentTypeDeclaration = nullptr;
  Clear();
  status = static_cast<int32_t>(XmlTreeBuilder(*this).Build(text));
}

bool XmlDocument::IgnoresWhite() {
  return ignoreWhite ? *ignoreWhite : GetPlayer().ValueToBoolean(Xml::ClassSetting(Object(), "ignoreWhite"));
}

}  // namespace lirra
