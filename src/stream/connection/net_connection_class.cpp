// The script class NetConnection.

#include <memory>

#include "builtins/native_dispatch.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "player/player.h"
#include "script/objects/native_call.h"
#include "stream/connection/connect_request.h"
#include "stream/connection/net_connection.h"
#include "stream/connection/net_connection_list.h"
#include "stream/connection/remote_call_gateway.h"

namespace lirra {
namespace {

enum class NetConnectionMethod { Connect = 0, Close = 1, Call = 2, AddHeader = 3, Construct = 200 };

// An object has one connection after another, and each ends with it at the latest.
class NetConnectionPeer final : public NativePeer {
 public:
  NetConnectionPeer() : NativePeer(NativeKind::NetConnection) {}
  ~NetConnectionPeer() override { Bind(nullptr); }

  std::shared_ptr<NetConnection> Connection() const { return connection_.lock(); }
  void Bind(const std::shared_ptr<NetConnection>& connection) {
    if (const std::shared_ptr<NetConnection> previous = Connection()) previous->Abandon();
    connection_ = connection;
  }

 private:
  std::weak_ptr<NetConnection> connection_;
};

// The instances of a subclass get a peer of their own when they first need one.
NetConnectionPeer* ConnectionPeerFor(ScriptObject* object) {
  if (!object) return nullptr;
  if (auto* own = object->PeerAs<NetConnectionPeer>()) return own;
  const ScriptObject* ancestor = object->GetPrototype();
  for (int links = 0; ancestor && links < kPrototypeWalkLimit; ++links, ancestor = ancestor->GetPrototype()) {
    if (ancestor->Is(NativeKind::NetConnection)) return &object->NewPeer<NetConnectionPeer>();
  }
  return nullptr;
}

void SetUriMember(ScriptObject& object, ScriptValue uri) {
  object.Set("uri", uri, SlotFlags::DontEnum | SlotFlags::ReadOnly | SlotFlags::Force);
}

void CloseConnection(ScriptObject& object, NetConnection& connection) {
  SetUriMember(object, ScriptValue::Undefined());
  connection.Close();
}

bool StartConnection(NetConnection& connection, const std::string& text,
                     std::span<const ScriptValue> arguments) {
  const SecurityContext* context = connection.GetScriptObject()->EffectiveDomain();
  const std::optional<ConnectRequest> request =
      context ? ConnectRequest::For(text, context->url) : std::nullopt;
  return request && Security::CheckLoadUrl(request->url.text, *context) &&
         connection.Start(*request, arguments);
}

void ConnectObject(NativeCall& call, ScriptObject& object, NetConnectionPeer& peer) {
  call.Return(false);
  if (const std::shared_ptr<NetConnection> previous = peer.Connection()) CloseConnection(object, *previous);
  const std::string text = call.Text(0);
  object.DeleteMember(call.player.InternInScope("lpadInfo"));
  SetUriMember(object, MakeValue(call.player, text));

  const std::shared_ptr<NetConnection> connection = std::make_unique<NetConnection>(object);
  const bool isLocal = call.Arg(0).IsNullOrUndefined();
  if (!isLocal && !StartConnection(*connection, text, call.ArgsFrom(1)))
    return connection->SetConnected(false);
  call.player.netConnections->Add(connection);
  peer.Bind(connection);
  call.Return(true);
  if (isLocal) connection->SetConnected(true);
}

void AddGatewayHeader(NativeCall& call, RemoteCallGateway& gateway) {
  if (!call.Arg(0).IsString()) return;
  gateway.AddHeader(call.Text(0), call.Bool(1), call.Has(2) ? std::optional(call.Arg(2)) : std::nullopt);
}

}  // namespace

NetConnection* NetConnection::Of(const ScriptObject* object) {
  const NetConnectionPeer* peer = object ? object->PeerAs<NetConnectionPeer>() : nullptr;
  NetConnection* connection = peer ? peer->Connection().get() : nullptr;
  return connection && connection->GetScriptObject() ? connection : nullptr;
}

void NativeNetConnection(NativeCall& call) {
  const auto method = call.Method<NetConnectionMethod>();
  if (method == NetConnectionMethod::Construct) {
    if (ScriptObject* object = call.Arg(0).ObjectOrNull()) {
      object->NewPeer<NetConnectionPeer>();
      object->Set("contentType", "application/x-lcs");
    }
    return;
  }
  ScriptObject* object = call.This();
  NetConnectionPeer* peer = ConnectionPeerFor(object);
  if (!peer) return;
  const std::shared_ptr<NetConnection> connection = peer->Connection();
  const bool inStatus = connection && connection->IsInStatus();
  switch (method) {
    case NetConnectionMethod::Connect:
      if (call.Has(0) && !inStatus) ConnectObject(call, *object, *peer);
      return;
    case NetConnectionMethod::Close:
      if (connection && !inStatus) CloseConnection(*object, *connection);
      return;
    case NetConnectionMethod::Call:
      if (connection && call.Has(0)) connection->Call(call.Arg(0), call.Arg(1), call.ArgsFrom(2));
      return;
    case NetConnectionMethod::AddHeader:
      if (connection && connection->Gateway()) AddGatewayHeader(call, *connection->Gateway());
      return;
    default: return;
  }
}

}  // namespace lirra
