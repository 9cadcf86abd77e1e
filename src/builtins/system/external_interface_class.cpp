// The native half of ExternalInterface; the texts that cross the bridge are made and read by its script half.
// No host around this player evaluates anything, so calls out have no answer.
#include <memory>
#include <string>

#include "builtins/native_dispatch.h"
#include "builtins/system/host_bridge.h"
#include "builtins/xml/xml_entities.h"
#include "foundation/values/utf16_buf.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class BridgeMethod { InitJs, ObjectId, AddCallback, EvalJs, CallOut, EscapeXml, UnescapeXml, JsQuoteString, Available = 100 };

HostBridge& BridgeOf(Player& player) {
  if (!player.hostBridge) player.hostBridge = std::make_unique<HostBridge>(player);
  return *player.hostBridge;
}

bool BridgeAddCallback(const NativeCall& call) {
  if (!call.Has(1)) return false;
  const std::string name = call.Text(0);
  return BridgeOf(call.player).AddCallback(name, {call.Arg(1), MakeValue(call.player, call.clip), call.player.currentContext});
}

void BridgeConvertText(NativeCall& call) {
  const ScriptString& text = *call.String(0);
  if (text.IsEmpty()) return;
  const auto method = call.Method<BridgeMethod>();
  if (method == BridgeMethod::UnescapeXml) return call.Return(Xml::Unescape(text.ToCString()));
  Utf16Buf out;
  if (method == BridgeMethod::EscapeXml) {
    Xml::AppendEscaped(out, text.Units());
  } else {
    for (const char16_t unit : text.Units()) {
      if (unit == '"') out.Push('\\');
      out.Push(unit);
    }
  }
  call.Return(out.ToString(call.player.gc, call.Version()));
}

}  // namespace

void NativeExternalInterface(NativeCall& call) {
  switch (call.Method<BridgeMethod>()) {
    case BridgeMethod::InitJs: return BridgeOf(call.player).Initialize();
    case BridgeMethod::ObjectId: return call.Return(nullptr);
    case BridgeMethod::AddCallback: return call.Return(BridgeAddCallback(call));
    case BridgeMethod::Available: return call.Return(false);
    case BridgeMethod::EvalJs:
    case BridgeMethod::CallOut:
      if (call.Has(0)) BridgeOf(call.player).CallOut(call.Text(0));
      return call.Return(nullptr);
    case BridgeMethod::EscapeXml:
    case BridgeMethod::UnescapeXml:
    case BridgeMethod::JsQuoteString:
      call.Return(nullptr);
      if (call.Has(0)) BridgeConvertText(call);
  }
}

}  // namespace lirra
