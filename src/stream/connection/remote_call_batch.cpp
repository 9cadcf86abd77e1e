#include "stream/connection/remote_call_batch.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/text/c_str.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/connection/net_connection.h"
#include "stream/connection/remote_call_gateway.h"

namespace lirra {
namespace {

constexpr size_t kEmptyEnvelopeSize = 6;
constexpr size_t kMaxReplySize = 128 << 20;
// An array's length is only the gateway's claim.
constexpr int32_t kMaxSpreadArguments = UINT16_MAX;

RootedValueVector ElementsOf(ScriptValue value) {
  RootedValueVector elements;
  const ScriptObject* array = value.ObjectOrNull();
  if (!array || !array->Is(NativeKind::Array)) return elements;
  const int32_t count = std::min(array->GetLength(), kMaxSpreadArguments);
  for (int32_t i = 0; i < count && elements.Push(array->GetIndexed(i)); ++i) continue;
  return elements;
}

// Takes the headers and bodies of one reply to the methods that they name.
class ReplyDelivery {
 public:
  ReplyDelivery(ScriptObject& caller, ResponderList& responders, std::span<const uint8_t> reply)
      : player_(caller.GetPlayer()), caller_(caller), responders_(responders), reader_(player_, reply) {}

  void Run() {
    if (reader_.ReadU16Be() > RemoteCallGateway::kEnvelopeVersion)
      return RemoteCallBatch::StatusDispatch(caller_, {"NetConnection.Call.BadVersion", StatusLevel::Error});
    if (!DeliverHeaders()) return;
    DeliverBodies();
    // Only now, since several bodies may be meant for one responder.
    for (const int32_t transaction : answered_) responders_.Remove(transaction);
  }

 private:
  enum class Part { Header, Body };

  bool MayGoOn() const { return reader_.Ok() && !player_.abortScripts; }

  // Gateways often leave the length out.
  ScriptValue ReadValueAfterLength() {
    reader_.Skip(sizeof(uint32_t));
    return reader_.ReadValue();
  }

  bool DeliverHeaders() {
    for (int count = reader_.ReadU16Be(); count > 0; --count) {
      const std::string_view name = Amf::ReadString(reader_);
      const bool mustUnderstand = reader_.ReadU8() != 0;
      const ScriptValue value = ReadValueAfterLength();
      if (!MayGoOn()) return false;
      if (!RouteResult(name, value, Part::Header) && mustUnderstand) {
        RemoteCallBatch::StatusDispatch(caller_, {"Client.Header.MustUnderstand", StatusLevel::Error, name});
        return false;
      }
    }
    return true;
  }

  void DeliverBodies() {
    for (int count = reader_.ReadU16Be(); count > 0; --count) {
      const std::string_view target = Amf::ReadString(reader_);
      Amf::ReadString(reader_);  // Where an answer would go; the player gives none.
      const ScriptValue value = ReadValueAfterLength();
      if (!MayGoOn()) return;
      RouteResult(target, value, Part::Body);
    }
  }

  // A path that leads to no object ends in the number of a call.
  ScriptObject* FindReceiver(std::string_view path) {
    if (path.empty()) return &caller_;
    if (ScriptObject* object = player_.LookupPath(&caller_, path)) return object;
    const int32_t transaction = CStr::ToInt(Handlers::MethodPath(path).method);
    ScriptObject* responder = responders_.Find(transaction);
    if (responder) answered_.push_back(transaction);
    return responder;
  }

  // True when a method took the value.
  bool RouteResult(std::string_view text, ScriptValue value, Part part) {
    const Handlers::MethodPath target(text);
    ScriptObject* receiver = FindReceiver(target.path);
    if (!receiver) return false;
    const std::string_view method = target.method;
    if (part == Part::Body && method != "onResult" && method != "onStatus" && method != "onError")
      return Handlers::Call(*receiver, method, ElementsOf(value).Span()).has_value();
    if (Handlers::Call(*receiver, method, {value})) return true;
    const bool isError = method == "onError" || (method == "onStatus" && StatusReport::IsError(value));
    if (isError && !Handlers::Call(caller_, "onStatus", {value})) Handlers::ReportToSystem(player_, value);
    return false;
  }

  Player& player_;
  ScriptObject& caller_;
  ResponderList& responders_;
  AmfReader reader_;
  std::vector<int32_t> answered_;
};

}  // namespace

RemoteCallBatch::RemoteCallBatch(NetConnection& connection, ScriptObject& caller,
                                 std::vector<int32_t> transactions)
    : NativePeer(NativeKind::RemotingBatch),
      connection_(connection.weak_from_this()),
      caller_(&caller),
      transactions_(std::move(transactions)) {}

RemoteCallBatch* RemoteCallBatch::Of(const ScriptObject* target) {
  return target ? target->PeerAs<RemoteCallBatch>() : nullptr;
}

void RemoteCallBatch::AppendResponseData(std::span<const uint8_t> bytes) {
  if (connection_.expired()) return;
  if (reply_.size() + bytes.size() > kMaxReplySize || !reply_.Append(bytes)) OnHttpFailure(0);
}

void RemoteCallBatch::OnResponseComplete() {
  const ByteBuffer reply = std::move(reply_);
  const std::shared_ptr<NetConnection> connection = Finish();
  if (!connection || reply.size() <= kEmptyEnvelopeSize) return;
  const auto scope = SecurityScope::FromObject(caller_->GetPlayer(), caller_);
  ReplyDelivery(*caller_, connection->Responders(), reply.Span()).Run();
}

void RemoteCallBatch::OnHttpFailure(int httpStatus) {
  Fail(kCallFailed.code, httpStatus != 0 ? "HTTP: Status " + std::to_string(httpStatus) : "HTTP: Failed");
}

void RemoteCallBatch::StatusDispatch(ScriptObject& caller, const StatusReport& status) {
  Player& player = caller.GetPlayer();
  const auto scope = SecurityScope::FromObject(player, &caller);
  ScriptObject* object = player.NewObjectOfClass("Object");
  object->Set("level", status.LevelName());
  object->Set("code", status.code);
  object->Set("description", status.description.value_or(""));
  object->Set("details", status.details.value_or(""));
  const ScriptValue info = ScriptValue::FromObjectUnchecked(object);
  if (!Handlers::Call(caller, "onStatus", {info}) && status.level == StatusLevel::Error)
    Handlers::ReportToSystem(player, info);
}

std::shared_ptr<NetConnection> RemoteCallBatch::Finish() {
  std::shared_ptr<NetConnection> connection = std::exchange(connection_, {}).lock();
  if (connection) connection->Gateway()->OnBatchFinished();
  reply_.Reset();
  return connection;
}

void RemoteCallBatch::Fail(std::string_view code, std::string_view description) {
  const std::shared_ptr<NetConnection> connection = Finish();
  if (!connection) return;
  for (const int32_t transaction : transactions_) connection->Responders().Remove(transaction);
  ScriptObject& caller = *caller_;
  const auto scope = SecurityScope::FromObject(caller.GetPlayer(), &caller);
  const std::string uri = caller.Get("uri").ToCString();
  StatusDispatch(caller, {code, StatusLevel::Error, description, uri});
}

}  // namespace lirra
