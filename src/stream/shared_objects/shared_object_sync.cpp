// A remote shared object and its server. A message is a header and events, each with its type and length. A
// member is marked as changed by a script, as sent when it leaves, and loses that mark by the server's
// answer.
#include <cmath>
#include <utility>

#include "net/security/security_context.h"
#include "net/security/security_scope.h"
#include "platform/clock.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "stream/connection/net_connection.h"
#include "stream/shared_objects/container_links.h"
#include "stream/shared_objects/shared_object.h"
#include "stream/transport/net_connection_transport.h"

namespace lirra {
namespace {

constexpr uint32_t kKeptOnDiskBit = 1;
constexpr uint32_t kKeptOnServerBit = 2;
constexpr uint32_t kLocalBit = 4;
constexpr uint32_t kSecureBit = 8;

// Other clients cannot call these.
constexpr std::string_view kReservedHandlers[] = {"connect", "send",      "flush",        "close",
                                                  "getSize", "setFps",    "onSync",       "onStatus",
                                                  "data",    "deleteAll", "getDiskUsage", "clear"};

constexpr StatusReport kSendFailed{"SharedObject.Failed", StatusLevel::Error, "Could not send the data."};

bool IsDeletion(const PropertySlot& slot) {
  return slot.Has(SlotFlags::DontEnum) && slot.Value().IsUndefined();
}

}  // namespace

// The requests to change and to delete a member are AmfWriter's.
enum class SharedObject::Event : uint8_t {
  Use = 1,
  Release = 2,
  Change = 4,
  Success = 5,
  Send = 6,
  Status = 7,
  Clear = 8,
  Delete = 9,
  UseSuccess = 11,
};

// What one message has brought about.
struct SharedObject::Sync {
  ScriptObject& Report(std::string_view code, std::optional<ScriptValue> name = std::nullopt) {
    ScriptObject& info = *infos.GetPlayer().NewObjectOfClass("Object");
    if (name) info.Set("name", *name);
    info.Set("code", code);
    infos.ArrayPush(ScriptValue::FromObjectUnchecked(&info));
    tellScript = true;
    return info;
  }

  ScriptObject& infos;
  bool tellScript = false;
  bool answered = false;
};

SharedObjectFlags SharedObjectFlags::FromWord(uint32_t word) {
  return {(word & kKeptOnDiskBit) != 0, (word & kKeptOnServerBit) != 0, (word & kLocalBit) != 0,
          (word & kSecureBit) != 0};
}

uint32_t SharedObjectFlags::Word() const {
  return keptOnDisk * kKeptOnDiskBit | keptOnServer * kKeptOnServerBit | local * kLocalBit |
         secure * kSecureBit;
}

// ---- The connection ----

bool SharedObject::Connect(NetConnection& connection, const std::optional<std::string>& parameters) {
  Release(AskUser::Yes);
  if (!IsRemote() || !data_) return false;
  const std::optional<RtmpUri> uri = RtmpUri::Extract(connection.UrlText(), movie_.url);
  if (!uri || uri->path != identity_.remote->path) {
    SendStatus({"SharedObject.UriMismatch", StatusLevel::Error});
    return false;
  }
  connection_ = &connection;
  awaitingAnswer_ = awaitingFirstSync_ = true;
  SendEvent(Event::Use, identity_.address.name + (parameters ? '?' + *parameters : ""));
  return true;
}

void SharedObject::Release(AskUser ask) {
  WriteFile(ask);
  SendChanges();
  SendEvent(Event::Release, identity_.address.name);
  OnConnectionLost();
}

void SharedObject::OnConnectionLost() {
  if (!std::exchange(connection_, nullptr)) return;
  ++connectionEpoch_;
  ResendUnconfirmed();
}

void SharedObject::ResendUnconfirmed() {
  if (!data_) return;
  for (PropertySlot& slot : data_->Slots()) {
    if (!(slot.markByte & PropertySlot::kMarkSent)) continue;
    slot.markByte = PropertySlot::kMarkChanged;
    changesPending_ = true;
  }
}

// ---- Sending ----

void SharedObject::Send(std::span<const ScriptValue> arguments) {
  SendEvent(Event::Send, identity_.address.name, arguments);
}

void SharedObject::SetUpdateRate(double perSecond) {
  constexpr double kMsPerSecond = 1000;
  sendIntervalMs_ = perSecond < 0 ? player_.rootMovie->frameInterval : kMsPerSecond / std::abs(perSecond);
  SendChanges();
}

void SharedObject::SendChangesIfDue() {
  const int64_t now = Clock::NowMs();
  if (!HasChangesToSend() || !(static_cast<double>(now - lastSendMs_) >= sendIntervalMs_)) return;
  lastSendMs_ = now;
  SendChanges();
}

void SharedObject::SendChanges() {
  const RootedObject<> data = data_;
  if (!data || !HasChangesToSend()) return;
  const SecurityScope scope(player_, &movie_);
  AmfWriter message(player_);
  WriteHeader(message, identity_.address.name);
  changesPending_ = false;
  if (!message.WriteChangedMembers(*data)) return;
  awaitingAnswer_ = Transmit(message);
  if (awaitingAnswer_) return;
  // They are tried again with the next change, which may have mended them.
  ResendUnconfirmed();
  changesPending_ = !connection_;
  SendStatus(kSendFailed);
}

void SharedObject::WriteHeader(AmfWriter& message, std::string_view name) const {
  message.WriteString(name);
  message.WriteU32(revision_);
  message.WriteU32(identity_.flags.Word());
  message.WriteU32(reserved_);
}

void SharedObject::SendEvent(Event event, std::string_view name, std::span<const ScriptValue> values) {
  if (!connection_) return;
  AmfWriter message(player_);
  WriteHeader(message, name);
  message.WriteU8(static_cast<uint8_t>(event));
  const size_t start = message.BeginBlock();
  message.WriteValues(values);
  message.EndBlock(start);
  if (!Transmit(message)) SendStatus(kSendFailed);
}

bool SharedObject::Transmit(const AmfWriter& message) {
  return connection_ && message.Ok() &&
         connection_->Transport().queue.Send(RtmpMessageType::SharedObject, message.Bytes(), 0);
}

// ---- Receiving ----

void SharedObject::Receive(uint32_t revision, uint32_t reserved, ByteReader& events) {
  const RootedObject<> object = object_;
  if (!object) return;
  const SecurityScope scope(player_, &movie_);
  revision_ = revision;
  reserved_ = reserved;
  Sync sync{*player_.NewArrayObject()};
  // A handler may close the object, or connect it anew.
  const uint32_t epoch = connectionEpoch_;
  while (epoch == connectionEpoch_ && !events.AtEnd()) {
    const auto event = static_cast<Event>(events.ReadU8());
    AmfReader body(player_, events.ReadBytes(events.ReadU32Be()));
    if (events.Ok() && (!awaitingFirstSync_ || event == Event::UseSuccess)) ApplyEvent(event, body, sync);
  }
  if (sync.tellScript) {
    dirty_ = true;
    Handlers::Call(*object, "onSync", {ScriptValue::FromObjectUnchecked(&sync.infos)});
  }
  if (sync.answered && epoch == connectionEpoch_) awaitingAnswer_ = false;
}

void SharedObject::ApplyEvent(Event event, AmfReader& body, Sync& sync) {
  switch (event) {
    case Event::Change: return ApplyChange(body, sync);
    case Event::Success:
      sync.answered = true;
      while (!body.AtEnd()) {
        const ScriptValue name = body.ReadName();
        if (body.Ok()) ApplySuccess(name, sync);
      }
      return;
    case Event::Send: return NetConnection::InvokeFromMessage(*object_, body.Rest(), kReservedHandlers);
    case Event::Status: {
      ScriptObject& info = *player_.NewObjectOfClass("Object");
      info.Set("code", Amf::ReadString(body));
      info.Set("level", Amf::ReadString(body));
      sync.answered = true;
      if (body.Ok()) SendStatus(ScriptValue::FromObjectUnchecked(&info));
      return;
    }
    case Event::Clear:
      ResetData();
      sync.Report("clear");
      sync.answered = true;
      return;
    case Event::Delete:
      if (const ScriptValue name = body.ReadName(); body.Ok()) ApplyDelete(name, sync);
      return;
    case Event::UseSuccess:
      awaitingFirstSync_ = false;
      sync.tellScript = sync.answered = true;
      return;
    default: return;
  }
}

void SharedObject::ApplyChange(AmfReader& body, Sync& sync) {
  const std::optional<AmfReader::Member> member = body.ReadMember();
  const RootedObject<> data = data_;
  if (!member || !data) return;
  if (PropertySlot* old = data->FindSlot(member->name)) {
    const ScriptValue oldValue = old->Value();
    const uint8_t mark = old->markByte;
    if (IsDeletion(*old)) old->ClearFlags(SlotFlags::DontEnum);
    if (oldValue.IsObject()) ContainerLinks::Remove(*oldValue.AsObject(), *data);
    sync.Report(mark != 0 ? "reject" : "change", member->name).Set("oldValue", oldValue);
    sync.answered |= (mark & PropertySlot::kMarkSent) != 0;
  } else {
    sync.Report("change", member->name);
  }
  serversMember_ = member->name;
  PropertySlot* slot = data->SetMember(member->name, member->value);
  serversMember_ = {};
  if (!slot || data != data_) return;
  slot->markByte = 0;
  ContainerLinks::Link(*data, *slot);
}

void SharedObject::ApplySuccess(ScriptValue name, Sync& sync) {
  PropertySlot* slot = data_ ? data_->FindSlot(name) : nullptr;
  if (!slot || !(slot->markByte & PropertySlot::kMarkSent)) return;
  dirty_ = true;
  slot->markByte &= ~PropertySlot::kMarkSent;
  if (slot->markByte == PropertySlot::kMarkChanged) {
    changesPending_ = true;
    return;
  }
  if (IsDeletion(*slot)) DeleteForServer(name);
  sync.Report("success", name);
}

void SharedObject::ApplyDelete(ScriptValue name, Sync& sync) {
  const PropertySlot* slot = data_ ? data_->FindSlot(name) : nullptr;
  const bool wasSent = slot && (slot->markByte & PropertySlot::kMarkSent);
  if (!slot || !DeleteForServer(name)) return;
  sync.Report("delete", name);
  sync.answered |= wasSent;
}

bool SharedObject::DeleteForServer(ScriptValue name) {
  serversMember_ = name;
  const bool deleted = data_->DeleteMember(name);
  serversMember_ = {};
  return deleted;
}

}  // namespace lirra
