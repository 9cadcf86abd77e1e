#include "stream/connection/remote_call_gateway.h"

#include <algorithm>
#include <utility>

#include "net/security/security_scope.h"
#include "player/loading/load_request.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/net_connection.h"
#include "stream/connection/remote_call_batch.h"

namespace lirra {
namespace {

void WriteValueWithLength(AmfWriter& writer, ScriptValue value) {
  const size_t start = writer.BeginBlock();
  writer.WriteValue(value);
  writer.EndBlock(start);
}

}  // namespace

RemoteCallGateway::RemoteCallGateway(NetConnection& connection, std::string url)
    : connection_(connection), url_(std::move(url)) {}

void RemoteCallGateway::Call(ScriptValue name, ScriptValue responder,
                             std::span<const ScriptValue> arguments) {
  ScriptObject* caller = connection_.GetScriptObject();
  if (!caller) return;
  Player& player = caller->GetPlayer();
  const int32_t transaction = responder.IsObject() ? connection_.Responders().Add(*responder.AsObject()) : 0;
  AmfWriter body(player, AmfArrays::StrictWherePossible);
  body.WriteString(player.ValueToText(name));
  body.WriteString(transaction ? "/" + std::to_string(transaction) : "/");
  WriteValueWithLength(body, ScriptValue::FromObjectUnchecked(player.NewArrayOf(arguments)));
  if (!body.Ok() || pending_.count == UINT16_MAX) {
    connection_.Responders().Remove(transaction);
    return connection_.SendStatus(kCallFailed);
  }
  pending_.caller = caller;
  pending_.bodies.WriteBytes(body.Bytes());
  pending_.transactions.push_back(transaction);
  ++pending_.count;
}

void RemoteCallGateway::AddHeader(std::string name, bool mustUnderstand, std::optional<ScriptValue> value) {
  ScriptObject* caller = connection_.GetScriptObject();
  if (!caller) return;
  const auto isNamed = [&](const Header& header) { return header.name == name; };
  if (!value) return (void)std::erase_if(headers_, isNamed);

  AmfWriter writer(caller->GetPlayer(), AmfArrays::StrictWherePossible);
  writer.WriteString(name);
  writer.WriteU8(mustUnderstand);
  WriteValueWithLength(writer, *value);
  if (!writer.Ok()) return connection_.SendStatus(kCallFailed);
  auto header = std::find_if(headers_.begin(), headers_.end(), isNamed);
  if (header == headers_.end()) header = headers_.insert(header, {name, {}});
  header->bytes = AsText(writer.Bytes());
}

void RemoteCallGateway::Post() {
  if (pending_.count == 0) return;
  PendingCalls calls = std::exchange(pending_, {});
  ScriptObject& caller = *calls.caller;
  Player& player = caller.GetPlayer();
  const auto scope = SecurityScope::FromObject(player, &caller);
  ScriptObject* target = player.NewObject();
  auto& batch = target->NewPeer<RemoteCallBatch>(connection_, caller, std::move(calls.transactions));
  ++postsInFlight_;

  auto request = std::make_unique<LoadRequest>();
  request->url = url_;
  request->kind = {.method = SendMethod::Post, .data = true, .remoteCall = true};
  request->postData = BuildEnvelope(calls);
  request->targetObject = target;
  request->requester = caller.EffectiveDomain();
  if (!request->postData || !player.QueueLoadRequest(std::move(request))) batch.OnHttpFailure(0);
}

void RemoteCallGateway::Close(ScriptObject& caller) {
  // Each batch says goodbye, the one that was still gathering calls too.
  const int batches = postsInFlight_ + 1;
  Post();
  for (int i = 0; i < batches; ++i) RemoteCallBatch::StatusDispatch(caller, {});
}

std::optional<std::string> RemoteCallGateway::BuildEnvelope(const PendingCalls& calls) const {
  AmfBuffer envelope;
  envelope.WriteU16(kEnvelopeVersion);
  envelope.WriteCount(headers_.size());
  for (const Header& header : headers_) envelope.WriteBytes(AsBytes(header.bytes));
  envelope.WriteCount(calls.count);
  envelope.WriteBytes(calls.bodies.Bytes());
  if (!envelope.Ok() || !calls.bodies.Ok()) return std::nullopt;
  return std::string(AsText(envelope.Bytes()));
}

}  // namespace lirra
