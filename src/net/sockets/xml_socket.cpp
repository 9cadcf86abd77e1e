#include "net/sockets/xml_socket.h"

#include <algorithm>
#include <utility>

#include "foundation/text/text_encoding.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

std::string DecodeSocketMessage(Player& player, std::string_view message) {
  const int version = player.CurrentContentVersion();
  if (version < Text::kFirstUtf8Version) return std::string(message);
  const TextEncoding marked = Text::DetectBom(message);
  if (marked == TextEncoding::Utf16BigEndian || marked == TextEncoding::Utf16LittleEndian) {
    return Text::ToUtf8ByEncoding(Text::SkipBom(message), marked);
  }
  return Text::ToContentEncoding(message, version, player.UseCodepage());
}

}  // namespace

XmlSocket::XmlSocket(ScriptObject& object) : EventSocket(object.GetPlayer()), object_(object.GetWeakRef()) {}

void XmlSocket::Refuse() {
  const Pin pin(*this);
  Drop();
  OnConnect(false);
}

void XmlSocket::OnConnect(bool connected) { Notify("onConnect", {ScriptValue::FromBool(connected)}); }

void XmlSocket::OnClose() { Notify("onClose", {}); }

void XmlSocket::OnData(std::span<const uint8_t> bytes) {
  constexpr size_t kMaxMessageSize = 64 << 20;
  // A handler may close the socket, and then hears no more of it.
  while (!IsDetached()) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    partialMessage_.append(bytes.begin(), end);
    if (partialMessage_.size() > kMaxMessageSize) return SetState(State::Closed);
    if (end == bytes.end()) return;
    bytes = {end + 1, bytes.end()};
    DeliverMessage(std::exchange(partialMessage_, {}));
  }
}

ScriptObject* XmlSocket::Listener() const {
  return Owner()->resetting || Owner()->shuttingDown ? nullptr : object_->Resolve();
}

void XmlSocket::DeliverMessage(std::string_view message) {
  Player& player = *Owner();
  ScriptValue text;
  {
    const auto scope = SecurityScope::FromObject(player, Listener());
    text = ScriptValue::FromCString(player.gc, DecodeSocketMessage(player, message), player.CurrentContentVersion());
  }
  Notify("onData", {text});
}

void XmlSocket::Notify(std::string_view handler, CallArguments arguments) {
  ScriptObject* listener = Listener();
  if (!listener) return;
  Player& player = *Owner();
  const auto scope = SecurityScope::FromObject(player, listener);
  player.InvokeHandler(*listener, handler, arguments);
  player.RunActions();
}

}  // namespace lirra
