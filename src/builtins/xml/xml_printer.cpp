#include "builtins/xml/xml_printer.h"

#include "builtins/xml/xml_document.h"
#include "builtins/xml/xml_entities.h"
#include "foundation/values/utf16_buf.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra::Xml {
namespace {

void PrintAttributes(Utf16Buf& out, const ScriptObject& attributes) {
  for (size_t i = attributes.Slots().size(); i-- > 0 && i < attributes.Slots().size();) {
    const PropertySlot& slot = attributes.Slots()[i];
    // What an object keeps to itself, such as its prototype, is no attribute.
    if (slot.IsEmpty() || slot.Has(SlotFlags::DontEnum)) continue;
    out.Push(' ');
    out.AppendString(*slot.name);
    out.Append(u"=\"");
    AppendEscaped(out, attributes.GetPlayer().ValueToScriptString(slot.Value())->Units());
    out.Push('"');
  }
}

void PrintOpening(Utf16Buf& out, const XmlNode& node) {
  if (node.Name()) {
    out.Push('<');
    out.AppendString(*node.Name());
  }
  if (const ScriptObject* attributes = node.AttributesIfAny()) PrintAttributes(out, *attributes);
  if (node.Name()) out.Append(node.FirstChild() ? u">" : u" />");
}

void PrintClosing(Utf16Buf& out, const XmlNode& node) {
  if (!node.Name() || !node.FirstChild()) return;
  out.Append(u"</");
  out.AppendString(*node.Name());
  out.Push('>');
}

}  // namespace

ScriptString* Print(XmlNode& root) {
  Player& player = root.GetPlayer();
  Utf16Buf out;
  if (const auto* document = dynamic_cast<const XmlDocument*>(&root)) {
    if (document->xmlDeclaration) out.AppendString(*document->xmlDeclaration);
    if (document->documentTypeDeclaration) out.AppendString(*document->documentTypeDeclaration);
  }
  // Scripts can put children under a text; they are not printed.
  const XmlNode* openText = nullptr;
  const auto enter = [&](const XmlNode& node) {
    if (!openText && node.IsElement()) {
      PrintOpening(out, node);
    } else if (!openText) {
      if (node.Value()) AppendEscaped(out, node.Value()->Units());
      openText = &node;
    }
    return !out.Failed() && player.ContinueNativeLoop();
  };
  const auto leave = [&](const XmlNode& node) {
    if (!openText) PrintClosing(out, node);
    if (openText == &node) openText = nullptr;
  };
  root.Walk(enter, leave);
  return out.ToString(player.gc, player.CurrentContentVersion());
}

}  // namespace lirra::Xml
