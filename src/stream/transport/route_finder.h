// Finds a way to a media server: directly, through a proxy that answers, on the ports that firewalls tend to
// leave open, and at last through a tunnel. It owns the link that it tries or has found, so that Abort, from
// any thread, always reaches the wait in progress.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/worker_thread.h"
#include "stream/transport/connection_link.h"
#include "stream/transport/proxy_discovery_packet.h"
#include "stream/transport/transport_options.h"

namespace lirra {

class ProxyDiscovery;

class RouteFinder {
 public:
  // Blocks. Null when there is no way.
  ConnectionLink* Find(const TransportOptions& options, const WorkerThread::StopToken& token);
  // The proxy that the link leads to, if any.
  std::optional<ProxyInfo> Proxy() const;
  // Ends the link, and every later attempt.
  void Abort();

 private:
  enum class Attempts { Allowed, Interrupted, Aborted };

  bool TryServer(const TransportOptions& options, const ProxyDiscovery* discovery);
  bool TryWithDiscovery(const TransportOptions& options, const WorkerThread::StopToken& token);
  bool Try(std::unique_ptr<ConnectionLink> link);
  void SetAttempts(Attempts attempts);

  mutable std::mutex mutex_;
  Attempts attempts_ = Attempts::Allowed;
  std::unique_ptr<ConnectionLink> link_;
  std::optional<ProxyInfo> proxy_;
};

}  // namespace lirra
