#include "stream/transport/route_finder.h"

#include <utility>
#include <vector>

#include "stream/transport/http_tunnel.h"
#include "stream/transport/proxy_discovery.h"
#include "stream/transport/socket_link.h"

namespace lirra {
namespace {

bool MayFallBack(const TransportOptions& options) {
  return options.kind == TransportKind::Direct && !options.port;
}

std::vector<int> PortsToTry(const TransportOptions& options) {
  const WellKnownAddresses& known = options.addresses;
  if (options.port) return {*options.port};
  if (MayFallBack(options)) return {known.rtmpPort, known.httpsPort, known.httpPort};
  return {options.kind == TransportKind::Tunnel ? known.httpPort : known.httpsPort};
}

std::unique_ptr<ConnectionLink> NewLink(const TransportOptions& options, TransportKind kind, Endpoint server,
                                        std::optional<Endpoint> relay = std::nullopt) {
  if (kind == TransportKind::Direct)
    return std::make_unique<SocketLink>(std::move(server), options.combinePackets);
  return std::make_unique<HttpTunnel>(HttpTunnel::Route{.server = std::move(server),
                                                        .secure = kind == TransportKind::SecureTunnel,
                                                        .relay = std::move(relay),
                                                        .contentType = options.contentType});
}

// Anyone on the network may claim to be a proxy, so a secure tunnel still has to end at the server.
std::unique_ptr<ConnectionLink> NewProxyLink(const TransportOptions& options, const Endpoint& proxy) {
  if (options.kind != TransportKind::SecureTunnel) return NewLink(options, options.kind, proxy);
  return NewLink(options, options.kind, {options.host, PortsToTry(options).front()}, proxy);
}

}  // namespace

ConnectionLink* RouteFinder::Find(const TransportOptions& options, const WorkerThread::StopToken& token) {
  const bool discovers = options.discovery && options.host != "localhost" && options.host != "127.0.0.1";
  bool found = discovers ? TryWithDiscovery(options, token) : TryServer(options, nullptr);
  if (!found && MayFallBack(options) && !(discovers && options.discovery->proxyOnly))
    found = Try(NewLink(options, TransportKind::Tunnel, {options.host, options.addresses.httpPort}));
  return found ? link_.get() : nullptr;
}

std::optional<ProxyInfo> RouteFinder::Proxy() const {
  const std::lock_guard lock(mutex_);
  return proxy_;
}

void RouteFinder::Abort() { SetAttempts(Attempts::Aborted); }

bool RouteFinder::TryServer(const TransportOptions& options, const ProxyDiscovery* discovery) {
  for (const int port : PortsToTry(options)) {
    if (discovery && discovery->HasReply()) break;
    if (Try(NewLink(options, options.kind, {options.host, port}))) return true;
  }
  return false;
}

bool RouteFinder::TryWithDiscovery(const TransportOptions& options, const WorkerThread::StopToken& token) {
  const DiscoveryOptions& search = *options.discovery;
  ProxyDiscovery discovery([this] { SetAttempts(Attempts::Interrupted); });
  const std::optional<int> wait = search.proxyOnly ? std::optional<int>(search.waitMs) : std::nullopt;
  if (discovery.Discover({options.addresses.broadcastHost, search.port}, search.uri, search.zone, wait))
    token.Sleep(search.waitMs);
  const bool reachedServer = !search.proxyOnly && TryServer(options, &discovery);
  std::optional<ProxyInfo> proxy = discovery.ChooseProxy();
  if (!proxy) return reachedServer;

  SetAttempts(Attempts::Interrupted);
  if (reachedServer) link_->Finish();
  SetAttempts(Attempts::Allowed);
  if (!Try(NewProxyLink(options, proxy->address))) return false;
  const std::lock_guard lock(mutex_);
  proxy_ = std::move(proxy);
  return true;
}

bool RouteFinder::Try(std::unique_ptr<ConnectionLink> link) {
  {
    const std::lock_guard lock(mutex_);
    if (attempts_ != Attempts::Allowed) return false;
    link_.swap(link);
  }
  link.reset();
  return link_->Open();
}

void RouteFinder::SetAttempts(Attempts attempts) {
  const std::lock_guard lock(mutex_);
  if (attempts_ != Attempts::Aborted) attempts_ = attempts;
  if (attempts != Attempts::Allowed && link_) link_->Abort();
}

}  // namespace lirra
