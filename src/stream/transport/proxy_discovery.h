// One search for a proxy on the local network. After its broadcast it listens in the background, while its
// owner is free to try the server directly; a proxy that answers meanwhile interrupts that attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/socket.h"
#include "platform/worker_thread.h"
#include "stream/transport/proxy_discovery_packet.h"

namespace lirra {

class ProxyDiscovery {
 public:
  // `interrupt` is called from another thread, and never once a proxy has been chosen.
  explicit ProxyDiscovery(std::function<void()> interrupt) : interrupt_(std::move(interrupt)) {}
  ~ProxyDiscovery() { Stop(); }

  // Listening ends so long after the first reply; without `waitMs` that reply says how long. False when the
  // request could not be sent.
  bool Discover(const Endpoint& audience, std::string_view uri, uint16_t zone, std::optional<int> waitMs);
  bool HasReply() const;
  // Ends the search.
  std::optional<ProxyInfo> ChooseProxy();

 private:
  void Listen(std::optional<int> waitMs);
  // True for the first.
  bool KeepReply(ProxyInfo reply);
  void StopListeningAfter(int waitMs);
  void Stop();

  const std::function<void()> interrupt_;
  Socket socket_{Socket::Kind::Udp};
  WorkerThread listener_;
  WorkerThread waiter_;
  mutable std::mutex mutex_;
  std::optional<ProxyInfo> best_;
};

}  // namespace lirra
