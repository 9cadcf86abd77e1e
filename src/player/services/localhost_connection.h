// A blocking exchange of NUL-terminated texts with a program on this machine. The script that asks waits
// for the reply, so every exchange is bounded in time and size.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/memory.h"

namespace lirra {

class LocalhostConnection : public Pooled {
 public:
  static constexpr size_t kMaxReplyBytes = 1 << 20;
  static constexpr std::chrono::milliseconds kTimeout{5000};

  // Null when nothing listens at the port, and for the ports of system services.
  static std::unique_ptr<LocalhostConnection> Open(int port, std::chrono::milliseconds timeout = kTimeout);
  ~LocalhostConnection();
  LocalhostConnection(const LocalhostConnection&) = delete;
  LocalhostConnection& operator=(const LocalhostConnection&) = delete;

  // Nothing when the reply is late, too long or cut short.
  std::optional<std::string> Request(std::string_view text);

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  LocalhostConnection(int socket, std::chrono::milliseconds timeout) : socket_(socket), timeout_(timeout) {}

  bool Connect(int port);
  bool Send(std::string_view bytes, Deadline deadline);
  std::optional<std::string> ReadReply(Deadline deadline);
  bool WaitUntilReady(short events, Deadline deadline) const;

  const int socket_;
  const std::chrono::milliseconds timeout_;
  std::string received_;  // What has arrived beyond the last reply.
};

// A player's connections, one to a port.
class LocalhostConnections : public Pooled {
 public:
  bool Open(int port);
  bool Close(int port) { return connections_.erase(port) > 0; }
  // Empty without a reply. A failed exchange closes the connection.
  std::string Request(int port, std::string_view text);

 private:
  std::map<int, std::unique_ptr<LocalhostConnection>> connections_;
};

}  // namespace lirra
