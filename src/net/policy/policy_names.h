// The names that policies speak of: hosts, and the targets of sockets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirra {

// Only a system's administrator can listen below this port, so only a policy from there speaks for those.
inline constexpr int kFirstPublicPort = 1024;

// It has a letter or a '-', and no empty label.
bool IsHostName(std::string_view text);
bool IsDottedAddress(std::string_view text);

// "xmlsocket://host:port".
struct SocketTarget {
  static constexpr std::string_view kPrefix = "xmlsocket://";

  static std::optional<SocketTarget> Parse(std::string_view text);

  // What stands for it where an HTTP URL is needed.
  std::string AsHttpUrl() const { return "http://" + host; }

  std::string host;
  int port = 0;
};

}  // namespace lirra
