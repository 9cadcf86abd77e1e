#include "stream/connection/net_connection.h"

#include <algorithm>
#include <utility>

#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/connect_request.h"
#include "stream/connection/remote_call_gateway.h"
#include "stream/connection/server_command.h"
#include "stream/media/net_stream.h"
#include "stream/shared_objects/shared_object_list.h"
#include "stream/transport/net_connection_transport.h"

namespace lirra {
namespace {

// Of each kind, so that no server can hold up a frame.
constexpr int kMessagesPerFrame = 16;
constexpr int32_t kConnectTransaction = 1;

bool SendAsCommand(SendQueue& queue, const AmfWriter& writer) {
  return writer.Ok() && queue.Send(RtmpMessageType::Command, writer.Bytes(), Clock::Now31());
}

bool SendAnswer(Player& player, SendQueue& queue, std::string_view name, int32_t transaction,
                ScriptValue value) {
  AmfWriter writer(player);
  writer.WriteText(name);
  writer.WriteNumber(transaction);
  writer.WriteValue(ScriptValue::Null());
  writer.WriteValue(value);
  return SendAsCommand(queue, writer);
}

ScriptObject* NewProxyObject(Player& player, const ProxyInfo& proxy) {
  ScriptObject* object = player.NewObjectOfClass("Object");
  object->Set("ip", proxy.address.host);
  object->Set("port", proxy.address.port);
  for (const auto& [name, value] : proxy.extras) object->Set(name, value);
  return object;
}

}  // namespace

NetConnection::NetConnection(ScriptObject& object)
    : player_(object.GetPlayer()), object_(&object), transport_(std::make_unique<NetConnectionTransport>()) {}

NetConnection::~NetConnection() = default;

bool NetConnection::HasServer() const { return mode_ == Mode::Server && transport_->IsOpen(); }

bool NetConnection::Start(const ConnectRequest& request, std::span<const ScriptValue> arguments) {
  urlText_ = request.text;
  if (!request.kind) {
    mode_ = Mode::Gateway;
    gateway_ = std::make_unique<RemoteCallGateway>(*this, request.url.text);
    return true;
  }
  mode_ = Mode::Server;
  TransportOptions options = request.ReadOptions(*object_.Get());
  const int32_t transaction = responders_.NewTransaction();
  NetConnectionTransport::ConnectCommands commands{
      request.BuildCommand(player_, transaction, false, arguments),
      request.BuildCommand(player_, transaction, true, arguments)};
  return commands.direct && commands.proxied && transport_->Start(std::move(options), std::move(commands));
}

void NetConnection::SetConnected(bool connected) {
  SetIsConnected(connected);
  if (inStatus_) return;
  SendStatus(connected ? StatusReport{"NetConnection.Connect.Success"}
                       : StatusReport{"NetConnection.Connect.Failed", StatusLevel::Error});
}

void NetConnection::Call(ScriptValue name, ScriptValue responder, std::span<const ScriptValue> arguments) {
  gateway_ ? gateway_->Call(name, responder, arguments)
           : SendCommand(transport_->queue, name, responder, arguments);
}

void NetConnection::Close() {
  ScriptObject* object = object_.Get();
  OnClosed();
  transport_->Close();
  if (gateway_ && object) gateway_->Close(*object);
}

void NetConnection::Abandon() {
  object_ = nullptr;
  transport_->Close();
}

void NetConnection::SendStatus(const StatusReport& status) {
  if (!object_) return;
  const auto scope = SecurityScope::FromObject(player_, object_.Get());
  SendStatus(status.ToValue(player_));
}

void NetConnection::SendStatus(ScriptValue info) {
  ScriptObject* object = object_.Get();
  if (!object) return;
  const std::shared_ptr<NetConnection> self = shared_from_this();
  const auto scope = SecurityScope::FromObject(player_, object);
  const bool wasInStatus = std::exchange(inStatus_, true);
  if (!Handlers::Call(*object, "onStatus", {info}) && StatusReport::IsError(info))
    Handlers::ReportToSystem(player_, info);
  inStatus_ = wasInStatus;
}

void NetConnection::SendCommand(SendQueue& queue, ScriptValue name, ScriptValue responder,
                                std::span<const ScriptValue> arguments) {
  if (!HasServer()) return;
  const int32_t transaction = responder.IsObject() ? responders_.Add(*responder.AsObject()) : 0;
  AmfWriter writer(player_);
  writer.WriteValue(name);
  writer.WriteNumber(transaction);
  writer.WriteValue(ScriptValue::Null());
  writer.WriteValues(arguments);
  if (SendAsCommand(queue, writer)) return;
  responders_.Remove(transaction);
  SendStatus(kCallFailed);
}

bool NetConnection::DispatchResult(const ServerCommand& answer) {
  ScriptObject* responder = responders_.Find(answer.Transaction());
  if (!responder) return false;
  responders_.Remove(answer.Transaction());
  return !Handlers::Call(*responder, answer.IsResult() ? "onResult" : "onStatus", {answer.FirstArgument()}) &&
         !answer.IsResult();
}

void NetConnection::InvokeFromMessage(ScriptObject& object, std::span<const uint8_t> payload,
                                      std::span<const std::string_view> reservedNames) {
  Player& player = object.GetPlayer();
  const auto scope = SecurityScope::FromObject(player, &object);
  const RootedValueVector values = AmfReader(player, payload).ReadValues(ServerCommand::kMaxValues);
  if (values.empty() || !values[0].IsString()) return;
  const std::string name = player.ValueToText(values[0]);
  const auto isName = [&](std::string_view reserved) { return CStr::EqualsNoCase(reserved, name); };
  if (std::none_of(reservedNames.begin(), reservedNames.end(), isName))
    Handlers::Call(object, name, values.Span().subspan(1));
}

// A handler may make and end streams, so they are held by their objects and looked up again.
template <typename Visit>
void NetConnection::ForEachStream(Visit visit) {
  RootedValueVector objects;
  for (const NetStream* stream : transport_->Streams()) {
    if (!objects.Push(ScriptValue::FromObjectUnchecked(stream->GetScriptObject()))) return;
  }
  for (const ScriptValue object : objects) {
    for (int turn = 0; turn < kMessagesPerFrame; ++turn) {
      NetStream* stream = NetStream::Of(object.ObjectOrNull());
      if (!stream || !visit(*stream)) break;
    }
  }
}

bool NetConnection::Service() {
  if (gateway_) return false;
  const RootedObject<> held = object_.Get();
  const auto scope = SecurityScope::FromObject(player_, held);
  // Asked first: whatever arrived before the end is then sure to be in the queue.
  const bool wasOpen = transport_->IsOpen();
  const bool commandsDone = !held || ProcessCommands();
  deliveredAll_ = !wasOpen && (commandsDone || transport_->session.HasOverflowed());
  ForEachStream([](NetStream& stream) { return stream.ServiceData(); });
  PumpSharedObjectMessages();
  if (!transport_->IsOpen()) return false;

  bool newPicture = false;
  if (IsLocal()) {
    ForEachStream([](NetStream& stream) {
      stream.DeliverStatus();
      return false;
    });
  }
  ForEachStream([&](NetStream& stream) {
    newPicture |= stream.ServiceFrame();
    return false;
  });
  return newPicture;
}

bool NetConnection::HasEnded() const { return gateway_ ? !object_ && gateway_->IsIdle() : deliveredAll_; }

void NetConnection::ReportEnd() {
  ScriptObject* object = object_.Get();
  if (!object) return;
  const auto scope = SecurityScope::FromObject(player_, object);
  player_.ValueToBoolean(object->Get("isConnected")) ? OnClosed() : SetConnected(false);
}

std::shared_ptr<NetConnectionTransport> NetConnection::Destroy() {
  Abandon();
  player_.sharedObjects->OnConnectionLost(*this);
  // One stream's end may bring about another's.
  for (std::vector<NetStream*> streams; !(streams = transport_->Streams()).empty();) {
    transport_->RemoveStream(*streams.back());
    streams.back()->OnConnectionDestroyed();
  }
  if (gateway_) gateway_->Discard();
  responders_.Clear();
  return transport_;
}

bool NetConnection::ProcessCommands() {
  ForEachStream([](NetStream& stream) {
    const MediaMessagePtr message = stream.PopCommand();
    if (message) stream.HandleCommand(*message);
    return message != nullptr;
  });
  for (int turn = 0; turn < kMessagesPerFrame; ++turn) {
    ScriptObject* object = object_.Get();
    const MediaMessagePtr message =
        object ? transport_->queue.PopIncoming(RtmpMessageType::Command) : nullptr;
    if (!message) return true;
    const std::optional<ServerCommand> command = ServerCommand::Read(player_, message->Payload());
    if (!command) break;
    HandleCommand(*object, *command);
  }
  return false;
}

void NetConnection::HandleCommand(ScriptObject& object, const ServerCommand& command) {
  if (command.IsAnswer() && command.Transaction() == kConnectTransaction) {
    OnConnectAnswer(object, command);
  } else if (command.IsAnswer()) {
    if (DispatchResult(command)) SendStatus(command.FirstArgument());
  } else if (command.Is("onStatus")) {
    SendStatus(command.FirstArgument());
  } else {
    AnswerServerCall(object, command, transport_->queue);
  }
}

void NetConnection::OnConnectAnswer(ScriptObject& object, const ServerCommand& answer) {
  SetIsConnected(answer.IsResult());
  if (answer.IsResult()) {
    if (const std::optional<ProxyInfo> proxy = transport_->Proxy())
      object.Set("lpadInfo", NewProxyObject(player_, *proxy));
    transport_->session.Accept();
  }
  SendStatus(answer.FirstArgument());
}

void NetConnection::AnswerServerCall(ScriptObject& object, const ServerCommand& call, SendQueue& queue) {
  const std::optional<ScriptValue> result = Handlers::CallByPath(object, call.Name(), call.Arguments());
  if (call.Transaction() == 0) return;
  Player& player = object.GetPlayer();
  if (!result || !SendAnswer(player, queue, "_result", call.Transaction(), *result))
    SendAnswer(player, queue, "_error", call.Transaction(), kCallFailed.ToValue(player));
}

void NetConnection::PumpSharedObjectMessages() {
  for (int turn = 0; turn < kMessagesPerFrame; ++turn) {
    const MediaMessagePtr message = transport_->queue.PopIncoming(RtmpMessageType::SharedObject);
    if (!message) return;
    if (message->Size() > 0) player_.sharedObjects->HandleMessage(*message, *this);
  }
}

void NetConnection::OnClosed() {
  SetIsConnected(false);
  SendStatus({"NetConnection.Connect.Closed"});
  object_ = nullptr;
}

void NetConnection::SetIsConnected(bool connected) {
  if (ScriptObject* object = object_.Get()) object->Set("isConnected", connected, SlotFlags::Force);
}

}  // namespace lirra
