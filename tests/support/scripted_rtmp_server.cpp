#include "support/scripted_rtmp_server.h"

#include <algorithm>
#include <utility>

#include "platform/worker_thread.h"

namespace lirra {

void RtmpPeer::SendBytes(std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  socket_ ? void(socket_->Write(bytes)) : void(unfetched_ += bytes);
}

void RtmpPeer::Disconnect() {
  const std::lock_guard lock(mutex_);
  disconnected_ = true;
  if (socket_) socket_->Close();
}

ScriptedRtmpServer::ScriptedRtmpServer(Script script)
    : script_(std::move(script)), sockets_([this](ServerConnection& socket) { ServeSocket(socket); }) {
  tunnel_.On("*", [this](const ReceivedRequest& request, ServerConnection& socket) {
    ServeTunnel(request, socket);
  });
}

std::string ScriptedRtmpServer::UrlOf(std::string_view application) const {
  return "rtmp://127.0.0.1:" + std::to_string(Port()) + '/' + std::string(application);
}

RtmpPeer& ScriptedRtmpServer::Peer(size_t index) {
  const std::lock_guard lock(mutex_);
  return peers_.at(index);
}

size_t ScriptedRtmpServer::PeerCount() const {
  const std::lock_guard lock(mutex_);
  return peers_.size();
}

std::vector<wire::Packet> ScriptedRtmpServer::Received(wire::Type type) const {
  const std::lock_guard lock(mutex_);
  std::vector<wire::Packet> packets;
  std::copy_if(received_.begin(), received_.end(), std::back_inserter(packets),
               [type](const wire::Packet& packet) { return packet.type == type; });
  return packets;
}

std::vector<std::string> ScriptedRtmpServer::Commands() const {
  std::vector<std::string> commands;
  for (const wire::Packet& packet : Received(wire::kCommand))
    commands.push_back(wire::Describe(packet.payload));
  return commands;
}

size_t ScriptedRtmpServer::AddPeer() {
  const std::lock_guard lock(mutex_);
  peers_.emplace_back();
  return peers_.size() - 1;
}

void ScriptedRtmpServer::ServeSocket(ServerConnection& socket) {
  RtmpPeer& peer = Peer(AddPeer());
  const auto attach = [&](ServerConnection* connection) {
    const std::lock_guard lock(peer.mutex_);
    peer.socket_ = connection;
  };
  attach(&socket);
  for (std::string bytes; !(bytes = socket.ReadSome()).empty();) Receive(peer, bytes);
  attach(nullptr);
  peer.left_ = true;
}

void ScriptedRtmpServer::ServeTunnel(const ReceivedRequest& request, ServerConnection& socket) {
  // A player that takes this for its web proxy sends whole URLs.
  const std::string& target = request.target;
  const std::string path =
      target.substr(target.starts_with('/') ? 0 : target.find('/', target.find("//") + 2));
  if (path == "/open/1") return void(socket.Write(HttpReply(200, 's' + std::to_string(AddPeer()) + '\n')));
  RtmpPeer& peer = Peer(std::stoul(path.substr(path.find("/s", 1) + 2)));
  Receive(peer, path.starts_with("/send/") ? request.body : "");
  if (path.starts_with("/close/")) peer.left_ = true;
  const std::lock_guard lock(peer.mutex_);
  const bool lives = !peer.disconnected_ || !peer.unfetched_.empty();
  socket.Write(HttpReply(200, static_cast<char>(lives) + std::exchange(peer.unfetched_, {})));
}

void ScriptedRtmpServer::Receive(RtmpPeer& peer, std::string_view bytes) {
  while (stalled_) SleepMilliseconds(5);
  const std::lock_guard lock(scriptMutex_);
  constexpr size_t kFirstPart = 1 + wire::kHandshakeBlock;
  const size_t before = peer.handshake_.size();
  const std::string_view greeting = bytes.substr(0, kFirstPart + wire::kHandshakeBlock - before);
  peer.handshake_ += greeting;
  if (before < kFirstPart && peer.handshake_.size() >= kFirstPart)
    peer.SendBytes(wire::Greeting().substr(0, kFirstPart) + peer.handshake_.substr(1, wire::kHandshakeBlock));
  peer.joiner_.Feed(bytes.substr(greeting.size()));
  while (const std::optional<wire::Packet> packet = peer.joiner_.Next()) Answer(peer, *packet);
}

void ScriptedRtmpServer::Answer(RtmpPeer& peer, const wire::Packet& packet) {
  {
    const std::lock_guard lock(mutex_);
    received_.push_back(packet);
  }
  if (script_ && script_(peer, packet)) return;
  if (packet.CommandName() == "connect") {
    peer.Send(wire::Command("_result", 1, wire::Status("NetConnection.Connect.Success")));
  } else if (packet.CommandName() == "createStream") {
    peer.Send(wire::Command("_result", packet.Transaction(), wire::Number(++peer.lastStreamId_)));
  }
}

}  // namespace lirra
