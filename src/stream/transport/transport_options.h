// What a connection's worker needs to find its way to a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lirra {

enum class TransportKind { Direct, Tunnel, SecureTunnel };

// The addresses that no URL names. Tests replace them.
struct WellKnownAddresses {
  int rtmpPort = 1935;
  int httpsPort = 443;
  int httpPort = 80;
  std::string broadcastHost = "255.255.255.255";
};

struct DiscoveryOptions {
  int port = 67;
  std::string uri;
  uint16_t zone = 0;
  bool proxyOnly = false;
  uint16_t waitMs = 100;
};

struct TransportOptions {
  TransportKind kind = TransportKind::Direct;
  std::string host;
  std::optional<int> port;
  std::optional<std::string> contentType;  // Of a tunnel's requests.
  bool combinePackets = false;
  std::optional<DiscoveryOptions> discovery;
  WellKnownAddresses addresses;
};

}  // namespace lirra
