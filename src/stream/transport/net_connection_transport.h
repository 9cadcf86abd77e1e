// The threads of one connection. The worker finds a way to the server and sends, at the pace that the server
// asks for; the reader receives, and hands each message to its queue or stream. They touch nothing but this
// object and the streams on its list. Closing never waits, so the owner keeps a closed transport until it has
// stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/memory.h"
#include "platform/worker_thread.h"
#include "stream/rtmp/rtmp_session.h"
#include "stream/rtmp/send_queue.h"
#include "stream/transport/route_finder.h"

namespace lirra {

class NetStream;

class NetConnectionTransport : public Pooled {
 public:
  // The connect command tells the server whether it comes through a proxy, which only the worker finds out.
  struct ConnectCommands {
    MediaMessagePtr direct;
    MediaMessagePtr proxied;
  };

  ~NetConnectionTransport();

  RtmpSession session;
  SendQueue queue{session};  // For the messages of no stream.

  bool Start(TransportOptions options, ConnectCommands commands);
  void Close();
  // Also true of one that was never started.
  bool IsOpen() const { return !closed_ && !session.HasOverflowed(); }
  bool IsStopped() const { return !worker_.IsRunning(); }
  std::optional<ProxyInfo> Proxy() const { return route_.Proxy(); }

  // The reader enters a stream only while it is on the list, and holds the list's lock meanwhile.
  void AddStream(NetStream& stream);
  void RemoveStream(NetStream& stream);
  std::vector<NetStream*> Streams() const;

 private:
  void Run(const TransportOptions& options);
  void SendUntilClosed(ConnectionLink& link);
  void ReceiveUntilClosed(ConnectionLink& link);
  void Route(MediaMessagePtr message);
  void OnStreamEvent(Rtmp::ControlEvent event, uint32_t streamId);
  NetStream* FindStream(uint32_t streamId) const;

  std::atomic<bool> closed_ = false;
  ConnectCommands commands_;
  RouteFinder route_;
  mutable std::mutex streamsMutex_;
  std::vector<NetStream*> streams_;
  WorkerThread worker_;
};

}  // namespace lirra
