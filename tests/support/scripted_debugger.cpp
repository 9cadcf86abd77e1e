#include "support/scripted_debugger.h"

#include <stdexcept>
#include <utility>

#include "debugger/debugger_client.h"
#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

constexpr uint32_t kProcessedMessage = 15, kFrameAckMessage = 23, kFrameDoneMessage = 25;
constexpr uint32_t kGetFunctionInfoMessage = 40, kFunctionInfoMessage = 45;

}  // namespace

uint32_t U32At(std::string_view bytes, size_t offset) {
  return ByteReader(AsBytes(bytes.substr(offset))).ReadU32();
}

ScriptedDebugger::ScriptedDebugger(int port)
    : server_([this](ServerConnection& connection) { Listen(connection); }, port) {}

void ScriptedDebugger::Listen(ServerConnection& connection) {
  constexpr size_t kHeaderSize = 8;
  std::unique_lock lock(mutex_);
  peer_ = &connection;
  for (;;) {
    lock.unlock();
    const std::string header = connection.Read(kHeaderSize);
    std::string payload = connection.Read(U32At(header));
    lock.lock();
    if (header.size() < kHeaderSize) break;
    unread_.push_back({U32At(header, sizeof(uint32_t)), std::move(payload)});
  }
  if (peer_ == &connection) peer_ = nullptr;
}

bool ScriptedDebugger::HasPeer() {
  const std::lock_guard lock(mutex_);
  return peer_ != nullptr;
}

void ScriptedDebugger::Write(std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  if (peer_) peer_->Write(bytes);
}

void ScriptedDebugger::Close() {
  const std::lock_guard lock(mutex_);
  if (peer_) peer_->Close();
}

std::optional<HeardMessage> ScriptedDebugger::Take() {
  const std::lock_guard lock(mutex_);
  if (unread_.empty()) return std::nullopt;
  HeardMessage message = std::move(unread_.front());
  unread_.pop_front();
  return message;
}

DebuggedPlayer::DebuggedPlayer(HeadlessOptions options) : TestPlayer(std::move(options)) {
  debugger->port = remote.Port();
}

build::Movie DebuggedPlayer::DebuggableMovie(int version) {
  build::Movie movie({.version = version, .frameRate = 100, .hasSymbols = true});
  movie.AllowDebugger("digest");
  return movie;
}

build::Movie DebuggedPlayer::MovieOf(const std::string& source, int version) {
  build::Movie movie = DebuggableMovie(version);
  movie.Script(source);
  return movie;
}

void DebuggedPlayer::Attach(const build::Movie& movie) {
  WriteFile("movie.lrd", movie.BuildSymbols());
  Play(movie);
  Await(kProcessedMessage);
}

std::string DebuggedPlayer::Await(uint32_t type) {
  const auto hasCome = [&] {
    while (std::optional<HeardMessage> message = remote.Take()) {
      heard.push_back(std::move(*message));
      if (heard.back().type == kFrameDoneMessage && acknowledgesFrames) Send(kFrameAckMessage);
      if (heard.back().type == type) return true;
    }
    return false;
  };
  if (!RunUntil(hasCome)) throw std::runtime_error("no message of type " + std::to_string(type) + " came");
  return heard.back().payload;
}

std::string DebuggedPlayer::Ask(uint32_t type, std::string_view payload, uint32_t replyType) {
  Send(type, payload);
  return Await(replyType);
}

void DebuggedPlayer::Settle() { Ask(kGetFunctionInfoMessage, Wire().U32(0).U32(0), kFunctionInfoMessage); }

std::vector<std::string> DebuggedPlayer::Heard(uint32_t type) const {
  std::vector<std::string> payloads;
  for (const HeardMessage& message : heard) {
    if (message.type == type) payloads.push_back(message.payload);
  }
  return payloads;
}

}  // namespace lirra
