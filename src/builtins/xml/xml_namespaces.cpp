// A namespace is declared by an attribute "xmlns:prefix". Any other name that begins with "xmlns" declares the
// default one, whose prefix is empty.
#include "builtins/xml/xml_node.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr std::u16string_view kDefaultDeclaration = u"xmlns";
constexpr std::u16string_view kPrefixDeclaration = u"xmlns:";

// A colon at the very end parts nothing.
size_t PrefixColon(std::u16string_view name) { return name.substr(0, name.size() - 1).find(':'); }

// Offers each declaration in force at the node to `match(prefix, uri)`, nearest first, until it has an answer.
template <typename Match>
ScriptString* SearchDeclarations(const XmlNode& start, Match match) {
  for (const XmlNode* node = &start; node && start.GetPlayer().ContinueNativeLoop(); node = node->Parent()) {
    const ScriptObject* attributes = node->AttributesIfAny();
    for (size_t i = attributes ? attributes->Slots().size() : 0; i-- > 0 && i < attributes->Slots().size();) {
      const PropertySlot& slot = attributes->Slots()[i];
      const std::u16string_view name = slot.IsEmpty() ? u"" : slot.name->Units();
      if (!name.starts_with(kDefaultDeclaration)) continue;
      const size_t prefixStart = name.starts_with(kPrefixDeclaration) ? kPrefixDeclaration.size() : name.size();
      ScriptString* prefix = slot.name->Substring(static_cast<int32_t>(prefixStart));
      ScriptString* answer = prefix ? match(*prefix, slot.Value()) : nullptr;
      if (answer) return answer;
    }
  }
  return nullptr;
}

}  // namespace

std::u16string_view XmlNode::Prefix() const {
  const std::u16string_view name = name_ ? name_->Units() : u"";
  const size_t colon = PrefixColon(name);
  return name.substr(0, colon == name.npos ? 0 : colon);
}

std::u16string_view XmlNode::LocalName() const {
  const std::u16string_view name = name_ ? name_->Units() : u"";
  const size_t colon = PrefixColon(name);
  return name.substr(colon == name.npos ? 0 : colon + 1);
}

ScriptString* XmlNode::NamespaceUri() {
  if (!namespaceUri_) {
    ScriptString* uri = NamespaceForPrefix(Prefix());
    namespaceUri_ = uri ? uri : ScriptString::Empty(GetPlayer().gc);
  }
  return namespaceUri_;
}

ScriptString* XmlNode::NamespaceForPrefix(std::u16string_view prefix) const {
  return SearchDeclarations(*this, [&](ScriptString& declared, ScriptValue uri) {
    return declared.Units() == prefix ? GetPlayer().ValueToScriptString(uri) : nullptr;
  });
}

ScriptString* XmlNode::PrefixForNamespace(std::u16string_view uri) const {
  return SearchDeclarations(*this, [&](ScriptString& prefix, ScriptValue declared) {
    return GetPlayer().ValueToScriptString(declared)->Units() == uri ? &prefix : nullptr;
  });
}

}  // namespace lirra
