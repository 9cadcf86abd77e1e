#include "host/program/display_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace lirra::DisplayServer {
namespace {

constexpr int kPatienceMs = 3000;
constexpr int kFirstXPort = 6000;

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class Socket {
 public:
  explicit Socket(int family) : descriptor_(socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Connects(const sockaddr* address, socklen_t length) const {
    if (descriptor_ < 0) return false;
    if (connect(descriptor_, address, length) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd wait{descriptor_, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    return poll(&wait, 1, kPatienceMs) == 1 &&
           getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }

 private:
  int descriptor_;
};

// An abstract name lives apart from the file system, where a server may have its socket as well.
bool LocalServerAnswers(std::string_view path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t start = abstract ? 1 : 0;
  if (path.empty() || start + path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + start, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size());
  return Socket(AF_UNIX).Connects(reinterpret_cast<const sockaddr*>(&address), length);
}

bool NetworkServerAnswers(const std::string& host, int port) {
  addrinfo wanted{};
  wanted.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found) != 0) return false;
  bool answers = false;
  for (const addrinfo* address = found; address && !answers; address = address->ai_next) {
    answers = Socket(address->ai_family).Connects(address->ai_addr, address->ai_addrlen);
  }
  freeaddrinfo(found);
  return answers;
}

// The name is [host]:number[.screen], where no host, or "unix", means a socket of this machine.
bool XServerAnswers() {
  std::string_view name = Environment("DISPLAY");
  const size_t colon = name.rfind(':');
  if (colon == name.npos) return false;
  std::string_view host = name.substr(0, colon);
  if (host.starts_with("tcp/")) host.remove_prefix(4);
  const std::string_view rest = name.substr(colon + 1);
  int number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (error != std::errc() || end == rest.data() || number < 0 || number >= 65536 - kFirstXPort) return false;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    return LocalServerAnswers(path, true) || LocalServerAnswers(path, false);
  }
  return NetworkServerAnswers(std::string(host), kFirstXPort + number);
}

bool WaylandServerAnswers() {
  std::string path(Environment("WAYLAND_DISPLAY"));
  if (path.empty()) return false;
  if (!path.starts_with('/')) {
    const std::string_view runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = std::string(runtime) + '/' + path;
  }
  return LocalServerAnswers(path, false);
}

std::string_view ChosenWindowSystems(std::span<char* const> arguments) {
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (std::string_view(arguments[i]) == "-platform") return arguments[i + 1];
  }
  return Environment("QT_QPA_PLATFORM");
}

}  // namespace

bool IsReachable(std::span<char* const> arguments) {
  std::string_view systems = ChosenWindowSystems(arguments);
  if (systems.empty()) return XServerAnswers() || WaylandServerAnswers();
  // The toolkit tries them in turn; each may carry options after a colon.
  while (!systems.empty()) {
    const size_t end = std::min(systems.find(';'), systems.size());
    const std::string_view system = systems.substr(0, std::min(systems.find(':'), end));
    if (system == "xcb") {
      if (XServerAnswers()) return true;
    } else if (system.starts_with("wayland")) {
      if (WaylandServerAnswers()) return true;
    } else if (!system.empty()) {
      return true;
    }
    systems.remove_prefix(std::min(end + 1, systems.size()));
  }
  return false;
}

}  // namespace lirra::DisplayServer
