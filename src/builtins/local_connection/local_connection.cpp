#include "builtins/local_connection/local_connection.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "builtins/local_connection/connection_name_list.h"
#include "builtins/local_connection/local_call.h"
#include "foundation/bytes/byte_reader.h"
#include "foundation/text/c_str.h"
#include "net/security/security_scope.h"
#include "player/player.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

// A call that nobody takes for so long has lost its receiver.
constexpr uint32_t kStaleMessageMs = 5000;
// A tick that finds the block locked leaves its work to the next.
constexpr int kServiceTimeoutMs = 2;

std::span<const uint8_t> PendingMessage(const LocalConnectionBlock& block) {
  return {block.message, std::min<size_t>(block.messageLength, sizeof block.message)};
}

std::string AddresseeOf(std::span<const uint8_t> message) {
  ByteReader bytes(message);
  return LocalCall::ReadConnectionName(bytes).value_or("");
}

void ClearPendingMessage(LocalConnectionBlock& block) { block.postTime = block.messageLength = 0; }

void DropStaleMessage(LocalConnectionBlock& block, uint32_t now) {
  if (block.messageLength == 0 || now - block.postTime <= kStaleMessageMs) return;
  ConnectionNameList(block.names).Remove(AddresseeOf(PendingMessage(block)));
  ClearPendingMessage(block);
}

void ReportSendOutcome(ScriptObject& sender, bool posted) {
  Player& player = sender.GetPlayer();
  const SecurityScope scope = SecurityScope::FromObject(player, &sender);
  ScriptObject* info = player.NewObjectOfClass("Object");
  info->Set("level", std::string_view(posted ? "status" : "error"));
  player.InvokeHandler(sender, "onStatus", {ScriptValue::FromObject(info)});
}

}  // namespace

LocalConnection::~LocalConnection() {
  if (receivers_.empty()) return;
  if (const Lock block{memory_}) {
    for (const Receiver& receiver : receivers_) ConnectionNameList(block->names).Remove(receiver.name);
  }
}

LocalConnection& LocalConnection::Of(Player& player) {
  if (!player.localConnection) player.localConnection = std::make_unique<LocalConnection>(player);
  return *player.localConnection;
}

void LocalConnection::Service(Player& player) {
  if (player.localConnection) player.localConnection->Receive();
  if (player.localConnection) player.localConnection->Post();
}

void LocalConnection::DropDeadReceivers(LocalConnectionBlock& block) {
  receivers_.remove_if([&](const Receiver& receiver) {
    if (receiver.object) return false;
    ConnectionNameList(block.names).Remove(receiver.name);
    return true;
  });
}

bool LocalConnection::HasReceiver(const ScriptObject& object) const {
  return std::any_of(receivers_.begin(), receivers_.end(),
                     [&](const Receiver& each) { return each.object.Get() == &object; });
}

bool LocalConnection::Connect(ScriptObject& receiver, std::string_view name) {
  if (HasReceiver(receiver)) return false;
  const Lock block(memory_);
  if (!block) return false;
  DropDeadReceivers(*block);
  ConnectionNameList names(block->names);
  if (names.ProtocolOf(name)) return false;
  if (!names.Add(name)) {
    player_.gc.Collect();
    DropDeadReceivers(*block);
    if (!names.Add(name)) return false;
  }
  receivers_.push_front({std::string(name), &receiver});
  return true;
}

bool LocalConnection::Close(const ScriptObject& receiver) {
  for (Receiver& each : receivers_) {
    if (each.object.Get() != &receiver) continue;
    // If the block cannot be had now, a later tick takes the name out.
    each.object = nullptr;
    if (const Lock block{memory_}) DropDeadReceivers(*block);
    return true;
  }
  return false;
}

int LocalConnection::ProtocolOf(std::string_view name) {
  const Lock block(memory_);
  return block ? std::max(ConnectionNameList(block->names).ProtocolOf(name).value_or(1), 1) : 0;
}

bool LocalConnection::Queue(ScriptObject& sender, std::span<const uint8_t> message) {
  Outgoing outgoing{{}, &sender};
  if (message.size() > sizeof(LocalConnectionBlock::message) || !outgoing.message.Append(message))
    return false;
  outgoing_.push_back(std::move(outgoing));
  return true;
}

// Tidies the block, and moves its message out if that is for an object of this player.
ScriptObject* LocalConnection::TakeIncoming(ByteBuffer& message) {
  const Lock block(memory_, kServiceTimeoutMs);
  if (!block) return nullptr;
  DropDeadReceivers(*block);
  DropStaleMessage(*block, block.Time());
  if (block->messageLength == 0) return nullptr;
  const std::string name = AddresseeOf(PendingMessage(*block));
  for (const Receiver& receiver : receivers_) {
    if (!CStr::EqualsNoCase(receiver.name, name) || !message.Append(PendingMessage(*block))) continue;
    ClearPendingMessage(*block);
    return receiver.object.Get();
  }
  return nullptr;
}

void LocalConnection::Receive() {
  if (IsIdle()) return;
  ByteBuffer message;
  ScriptObject* receiver = TakeIncoming(message);
  if (!receiver) return;
  ByteReader bytes(message.Span());
  if (const std::optional<LocalCall> call = LocalCall::Read(bytes)) call->Deliver(*receiver, bytes.Rest());
}

void LocalConnection::Post() {
  if (outgoing_.empty()) return;
  bool posted = false;
  {
    const Lock block(memory_, kServiceTimeoutMs);
    if (!block || block->messageLength != 0) return;
    const std::span<const uint8_t> message = outgoing_.front().message.Span();
    posted = ConnectionNameList(block->names).ProtocolOf(AddresseeOf(message)).has_value();
    if (posted) {
      std::copy(message.begin(), message.end(), block->message);
      block->postTime = block.Time();
      block->messageLength = static_cast<uint32_t>(message.size());
    }
  }
  ScriptObject* sender = outgoing_.front().sender.Get();
  outgoing_.pop_front();
  if (sender) ReportSendOutcome(*sender, posted);
}

}  // namespace lirra
