// The constructors and methods of XMLNode and XML, and the tokenizer as a function.
#include <string>

#include "builtins/native_dispatch.h"
#include "builtins/xml/xml_document.h"
#include "builtins/xml/xml_printer.h"
#include "builtins/xml/xml_tokenizer.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class XmlMethod {
  ConstructNode,
  CloneNode,
  RemoveNode,
  InsertBefore,
  AppendChild,
  HasChildNodes,
  ToString,
  GetNamespaceForPrefix,
  GetPrefixForNamespace,
  ConstructDocument,
  CreateElement,
  CreateTextNode,
  ParseXml,
  ConstructLoadVars
};

void ConstructXmlNode(NativeCall& call, ScriptObject& self) {
  if (!call.Given(0) || !call.Given(1)) return;
  const auto type = static_cast<XmlNodeType>(call.Int(0));
  call.player.gc.New<XmlNode>(type, call.String(1))->BindTo(self);
}

void ConstructXmlDocument(NativeCall& call, ScriptObject& self) {
  const std::u16string_view text = call.Given(0) ? call.String(0)->Units() : u"";
  auto* document = call.player.gc.New<XmlDocument>();
  document->BindTo(self);
  if (!text.empty()) document->Parse(text);
}

void XmlInsertBefore(NativeCall& call, XmlNode& node) {
  XmlNode* child = call.PeerOf<XmlNode>(0);
  if (child && call.Has(1) && !call.Arg(1).IsNull()) node.InsertBefore(*child, call.PeerOf<XmlNode>(1));
}

void XmlNodeMethod(NativeCall& call, XmlNode& node) {
  switch (call.Method<XmlMethod>()) {
    case XmlMethod::CloneNode: return call.Return(&node.Clone(call.Bool(0)).Object());
    case XmlMethod::RemoveNode: return node.Remove();
    case XmlMethod::InsertBefore: return XmlInsertBefore(call, node);
    case XmlMethod::HasChildNodes: return call.Return(node.FirstChild() != nullptr);
    case XmlMethod::ToString: return call.Return(Xml::Print(node));
    case XmlMethod::AppendChild:
      if (XmlNode* child = call.PeerOf<XmlNode>(0)) node.AppendChild(*child);
      return;
    case XmlMethod::GetNamespaceForPrefix: {
      if (!call.Given(0)) return;
      ScriptString* uri = node.NamespaceForPrefix(call.String(0)->Units());
      return uri && !uri->IsEmpty() ? call.Return(uri) : call.Return(nullptr);
    }
    case XmlMethod::GetPrefixForNamespace: {
      if (!call.Given(0)) return;
      ScriptString* prefix = node.PrefixForNamespace(call.String(0)->Units());
      return prefix ? call.Return(prefix) : call.Return(nullptr);
    }
    default: return;
  }
}

void XmlDocumentMethod(NativeCall& call, XmlDocument& document) {
  if (!call.Given(0)) return;
  ScriptString* text = call.String(0);
  const auto method = call.Method<XmlMethod>();
  if (method == XmlMethod::ParseXml) return document.Parse(text->Units());
  const XmlNodeType type = method == XmlMethod::CreateElement ? XmlNodeType::Element : XmlNodeType::Text;
  call.Return(&call.player.gc.New<XmlNode>(type, text)->Object());
}

ScriptObject* NewTagRecord(Player& player, const XmlTag& tag) {
  ScriptObject* record = player.NewObject();
  record->Set("type", static_cast<int>(tag.kind));
  record->Set("value", tag.name);
  record->Set("empty", tag.emptyElement);
  ScriptObject* attributes = player.NewObject();
  for (const XmlTag::Attribute& attribute : tag.attributes) attributes->Set(attribute.name, attribute.value);
  record->Set("attrs", attributes);
  return record;
}

// The accessors of a node exist only once it is built, so the debugger hears of them afterwards.
void ConstructNative(NativeCall& call, ScriptObject& self) {
  if (!call.constructing) return;
  switch (call.Method<XmlMethod>()) {
    case XmlMethod::ConstructNode: ConstructXmlNode(call, self); break;
    case XmlMethod::ConstructDocument: ConstructXmlDocument(call, self); break;
    default: self.SetKind(NativeKind::LoadVars);
  }
  call.ReportConstructed(self);
}

}  // namespace

void NativeXml(NativeCall& call) {
  ScriptObject* self = call.This();
  if (!self) return;
  switch (call.Method<XmlMethod>()) {
    case XmlMethod::ConstructNode:
    case XmlMethod::ConstructDocument:
    case XmlMethod::ConstructLoadVars: return ConstructNative(call, *self);
    case XmlMethod::CreateElement:
    case XmlMethod::CreateTextNode:
    case XmlMethod::ParseXml:
      if (auto* document = self->PeerAs<XmlDocument>()) XmlDocumentMethod(call, *document);
      break;
    default:
      if (auto* node = self->PeerAs<XmlNode>()) XmlNodeMethod(call, *node);
  }
}

// Fills an object with a record for each token of a text, and answers with the status.
void NativeXmlNodeRecord(NativeCall& call) {
  if (call.Count() != 3) return;
  const std::string text = call.Text(0);
  ScriptObject* target = call.Object(1);
  if (!target) return;
  const SecurityScope scope = SecurityScope::FromObject(call.player, call.This());
  XmlTokenizer tokenizer(
      text, {.version = call.Version(), .useCodepage = call.player.UseCodepage(), .skipWhite = call.Bool(2)});
  XmlTag tag;
  XmlStatus status = tokenizer.NextToken(tag);
  for (int32_t index = 0; status == XmlStatus::Ok && call.player.ContinueNativeLoop(); ++index) {
    target->SetIndexed(index, ScriptValue::FromObject(NewTagRecord(call.player, tag)));
    status = tokenizer.NextToken(tag);
  }
  call.Return(static_cast<int>(status == XmlStatus::End ? XmlStatus::Ok : status));
}

}  // namespace lirra
