// A media server on a free loopback port. Left to itself it shakes hands, accepts "connect", answers
// "createStream" with the ids 1, 2, ... and records what it receives.
//
//   ScriptedRtmpServer server([](RtmpPeer& peer, const wire::Packet& packet) {
//     if (packet.CommandName() != "play") return false;
//     peer.Send(wire::Command("onStatus", 0, wire::Status("NetStream.Play.Start"), packet.streamId));
//     return true;
//   });
//   ... connect to server.UrlOf("app") ...
//   server.Peer().Send(wire::Event(6, 1234));
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/rtmp_wire.h"
#include "support/scripted_server.h"

namespace lirra {

// One connected player. Any thread may send to it, for as long as the server lives.
class RtmpPeer {
 public:
  void Send(const wire::Packet& packet) { SendBytes(wire::Chunks(packet)); }
  void SendBytes(std::string_view bytes);
  void Disconnect();
  // Whether the player has hung up, or closed its tunnel.
  bool HasLeft() const { return left_; }

 private:
  friend class ScriptedRtmpServer;

  std::mutex mutex_;
  ServerConnection* socket_ = nullptr;
  std::string unfetched_;  // For a tunnel's next reply.
  std::atomic<bool> disconnected_ = false;
  std::atomic<bool> left_ = false;
  std::string handshake_;
  wire::ChunkJoiner joiner_;
  int lastStreamId_ = 0;
};

class ScriptedRtmpServer {
 public:
  // Sees every packet, one at a time, on a thread of the server. True when it wants no default answer.
  using Script = std::function<bool(RtmpPeer&, const wire::Packet&)>;

  explicit ScriptedRtmpServer(Script script = {});
  ~ScriptedRtmpServer() { Stall(false); }

  int Port() const { return sockets_.Port(); }
  std::string UrlOf(std::string_view application) const;
  // The same server behind a tunnel, whose sessions are named "s0", "s1", ... after their peers.
  ScriptedHttpServer& Tunnel() { return tunnel_; }

  // In the order of their arrival.
  RtmpPeer& Peer(size_t index = 0);
  size_t PeerCount() const;
  // From all peers.
  std::vector<wire::Packet> Received(wire::Type type) const;
  // As wire::Describe writes them.
  std::vector<std::string> Commands() const;
  // While it is stalled it reads nothing and answers nothing.
  void Stall(bool stalled) { stalled_ = stalled; }

 private:
  size_t AddPeer();
  void ServeSocket(ServerConnection& socket);
  void ServeTunnel(const ReceivedRequest& request, ServerConnection& socket);
  void Receive(RtmpPeer& peer, std::string_view bytes);
  void Answer(RtmpPeer& peer, const wire::Packet& packet);

  const Script script_;
  std::atomic<bool> stalled_ = false;
  std::mutex scriptMutex_;
  mutable std::mutex mutex_;
  std::deque<RtmpPeer> peers_;
  std::vector<wire::Packet> received_;
  ScriptedServer sockets_;
  ScriptedHttpServer tunnel_;
};

}  // namespace lirra
