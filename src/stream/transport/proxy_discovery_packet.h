// The datagrams by which the player looks for a proxy. They have the form of a DHCP inform message and its
// acknowledgement, with the player's own texts in the vendor options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stream/transport/connection_link.h"

namespace lirra {

struct ProxyInfo {
  Endpoint address;
  int32_t timestamp = 0;
  int32_t waitMs = 0;    // For how long to listen for other proxies.
  int32_t affinity = 0;  // The lowest is preferred.
  std::vector<std::pair<std::string, std::string>> extras;
};

namespace ProxyDiscoveryPacket {

// Nothing when the URI is too long for its option.
std::optional<std::string> BuildRequest(std::string_view uri, uint16_t zone, int32_t now);
// Nothing for a datagram that is damaged, foreign or names no proxy.
std::optional<ProxyInfo> ParseReply(std::span<const uint8_t> datagram);

}  // namespace ProxyDiscoveryPacket
}  // namespace lirra
