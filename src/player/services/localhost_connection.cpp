#include "player/services/localhost_connection.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lirra {

std::unique_ptr<LocalhostConnection> LocalhostConnection::Open(int port, std::chrono::milliseconds timeout) {
  constexpr int kFirstUserPort = 1024;
  constexpr int kLastPort = 65535;
  if (port < kFirstUserPort || port > kLastPort) return nullptr;
  const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (handle < 0) return nullptr;
  std::unique_ptr<LocalhostConnection> connection(new LocalhostConnection(handle, timeout));
  if (!connection->Connect(port)) return nullptr;
  return connection;
}

LocalhostConnection::~LocalhostConnection() { close(socket_); }

bool LocalhostConnection::Connect(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS || !WaitUntilReady(POLLOUT, std::chrono::steady_clock::now() + timeout_)) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

std::optional<std::string> LocalhostConnection::Request(std::string_view text) {
  const Deadline deadline = std::chrono::steady_clock::now() + timeout_;
  if (!Send(std::string(text) + '\0', deadline)) return std::nullopt;
  return ReadReply(deadline);
}

bool LocalhostConnection::Send(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    if (!WaitUntilReady(POLLOUT, deadline)) return false;
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

std::optional<std::string> LocalhostConnection::ReadReply(Deadline deadline) {
  size_t end = received_.find('\0');
  while (end == std::string::npos) {
    if (received_.size() > kMaxReplyBytes || !WaitUntilReady(POLLIN, deadline)) return std::nullopt;
    char chunk[4096];
    const ssize_t count = recv(socket_, chunk, sizeof chunk, 0);
    if (count <= 0) return std::nullopt;
    const size_t searched = received_.size();
    received_.append(chunk, static_cast<size_t>(count));
    end = received_.find('\0', searched);
  }
  std::string reply = received_.substr(0, end);
  received_.erase(0, end + 1);
  return reply;
}

bool LocalhostConnection::WaitUntilReady(short events, Deadline deadline) const {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd request{socket_, events, 0};
    const int ready = poll(&request, 1, static_cast<int>(left.count()));
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

bool LocalhostConnections::Open(int port) {
  if (connections_.contains(port)) return false;
  std::unique_ptr<LocalhostConnection> connection = LocalhostConnection::Open(port);
  if (!connection) return false;
  connections_.emplace(port, std::move(connection));
  return true;
}

std::string LocalhostConnections::Request(int port, std::string_view text) {
  const auto found = connections_.find(port);
  if (found == connections_.end()) return {};
  std::optional<std::string> reply = found->second->Request(text);
  if (!reply) connections_.erase(found);
  return std::move(reply).value_or("");
}

}  // namespace lirra
