#include "builtins/xml/xml_properties.h"

#include "builtins/data/request_headers.h"
#include "builtins/xml/xml_document.h"
#include "debugger/debugger_client.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "script/objects/sandbox.h"

namespace lirra::Xml {
namespace {

// Each has a getter's and then a setter's method index.
enum class NodeProperty {
  Attributes,
  ChildNodes,
  FirstChild,
  LastChild,
  NextSibling,
  NodeName,
  NodeType,
  NodeValue,
  ParentNode,
  PreviousSibling,
  Prefix,
  LocalName,
  NamespaceUri
};
enum class DocumentProperty { ContentType, DocTypeDecl, IgnoreWhite, Loaded, Status, XmlDecl };

template <typename Property>
Property PropertyOf(const NativeCall& call) {
  return static_cast<Property>(call.methodIndex / 2);
}
bool IsSetter(const NativeCall& call) { return call.methodIndex % 2 != 0; }

void ReturnNode(NativeCall& call, XmlNode* node) {
  node ? call.Return(&node->Object()) : call.Return(nullptr);
}
void ReturnText(NativeCall& call, ScriptString* text) { text ? call.Return(text) : call.Return(nullptr); }

void ReturnFirstShown(NativeCall& call, XmlNode* node, XmlNode* (XmlNode::*step)() const) {
  while (node && node->IsHidden()) node = (node->*step)();
  ReturnNode(call, node);
}

void GetNodeProperty(NativeCall& call, XmlNode& node) {
  switch (PropertyOf<NodeProperty>(call)) {
    case NodeProperty::Attributes: return call.Return(&node.Attributes());
    case NodeProperty::ChildNodes: return call.Return(&node.ChildList());
    case NodeProperty::FirstChild: return ReturnFirstShown(call, node.FirstChild(), &XmlNode::NextSibling);
    case NodeProperty::LastChild: return ReturnFirstShown(call, node.LastChild(), &XmlNode::PreviousSibling);
    case NodeProperty::NextSibling:
      return ReturnFirstShown(call, node.IsHidden() ? nullptr : node.NextSibling(), &XmlNode::NextSibling);
    case NodeProperty::PreviousSibling:
      return ReturnFirstShown(call, node.IsHidden() ? nullptr : node.PreviousSibling(),
                              &XmlNode::PreviousSibling);
    case NodeProperty::ParentNode: return ReturnNode(call, node.Parent());
    case NodeProperty::NodeName: return ReturnText(call, node.Name());
    case NodeProperty::NodeType: return call.Return(static_cast<int32_t>(node.Type()));
    case NodeProperty::NodeValue: return ReturnText(call, node.Value());
    case NodeProperty::Prefix: return node.Name() ? call.Return(node.Prefix()) : call.Return(nullptr);
    case NodeProperty::LocalName: return node.Name() ? call.Return(node.LocalName()) : call.Return(nullptr);
    case NodeProperty::NamespaceUri: return ReturnText(call, node.Name() ? node.NamespaceUri() : nullptr);
  }
}

void SetNodeProperty(NativeCall& call, XmlNode& node) {
  const auto property = PropertyOf<NodeProperty>(call);
  if (property == NodeProperty::NodeName && call.Given(0)) node.SetName(call.String(0));
  if (property == NodeProperty::NodeValue && call.Has(0)) node.SetValue(call.String(0));
  const ScriptObject* source = call.Arg(0).ObjectOrNull();
  if (property == NodeProperty::Attributes && source && Sandbox::CanAccessObject(call.player, *source)) {
    node.CopyAttributesFrom(*source);
  }
}

// The members of a node are worked out, not stored, so a debugger that knows the node is told them again.
void ReportToDebugger(NativeCall& call) {
  ScriptObject* object = call.This();
  if (object && object->Ext().debugId != 0 && call.player.debugger->IsConnected())
    call.player.debugger->ReportWatchedProperties(*object);
}

void AccessNodeProperty(NativeCall& call) {
  XmlNode* node = call.ThisPeer<XmlNode>();
  if (node) IsSetter(call) ? SetNodeProperty(call, *node) : GetNodeProperty(call, *node);
  ReportToDebugger(call);
}

void GetContentType(NativeCall& call, XmlDocument& document) {
  if (document.contentType) return call.Return(document.contentType.Get());
  const ScriptValue inherited =
      call.Version() >= 6 ? ClassSetting(document.Object(), "contentType") : ScriptValue();
  inherited.IsUndefined() ? call.Return(RequestHeaders::kFormContentType) : call.Return(inherited);
}

void GetDocumentProperty(NativeCall& call, XmlDocument& document) {
  switch (PropertyOf<DocumentProperty>(call)) {
    case DocumentProperty::ContentType: return GetContentType(call, document);
    case DocumentProperty::DocTypeDecl: return call.Return(document.documentTypeDeclaration.Get());
    case DocumentProperty::IgnoreWhite: return call.Return(document.IgnoresWhite());
    case DocumentProperty::Loaded: return call.Return(document.loaded);
    case DocumentProperty::Status: return call.Return(document.status);
    case DocumentProperty::XmlDecl: return call.Return(document.xmlDeclaration.Get());
  }
}

void SetDocumentProperty(NativeCall& call, XmlDocument& document) {
  const auto setText = [&](GcPtr<ScriptString>& field) {
    if (call.Given(0)) field = call.String(0);
  };
  switch (PropertyOf<DocumentProperty>(call)) {
    case DocumentProperty::ContentType: setText(document.contentType); break;
    case DocumentProperty::DocTypeDecl: setText(document.documentTypeDeclaration); break;
    case DocumentProperty::IgnoreWhite: document.ignoreWhite = call.Bool(0); break;
    case DocumentProperty::Loaded: document.loaded = call.Bool(0); break;
    case DocumentProperty::Status: document.status = TruncateToInt32(call.Number(0)); break;
    case DocumentProperty::XmlDecl: setText(document.xmlDeclaration); break;
  }
}

void AccessDocumentProperty(NativeCall& call) {
  XmlDocument* document = call.ThisPeer<XmlDocument>();
  if (document) IsSetter(call) ? SetDocumentProperty(call, *document) : GetDocumentProperty(call, *document);
  ReportToDebugger(call);
}

}  // namespace

void AddNodeProperties(ScriptObject& node) {
  node.AddNativeAccessors(
      {"attributes", "childNodes", "firstChild", "lastChild", "nextSibling", "nodeName", "nodeType",
       "nodeValue", "parentNode", "previousSibling", "prefix", "localName", "namespaceURI"},
      AccessNodeProperty, 0);
}

void AddDocumentProperties(ScriptObject& document) {
  document.AddNativeAccessors({"contentType", "docTypeDecl", "ignoreWhite", "loaded", "status", "xmlDecl"},
                              AccessDocumentProperty, 0);
}

ScriptValue ClassSetting(const ScriptObject& object, std::string_view name) {
  const ScriptObject* prototype = object.GetPrototype();
  return prototype ? prototype->GetOwn(name).value_or(ScriptValue()) : ScriptValue();
}

}  // namespace lirra::Xml
