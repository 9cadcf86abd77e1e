#include "platform/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace lirra {
namespace {

bool WouldBlock() { return errno == EAGAIN || errno == EINTR; }

bool SetSocketSwitch(int descriptor, int level, int option, bool on) {
  const int value = on;
  return setsockopt(descriptor, level, option, &value, sizeof value) == 0;
}

std::optional<sockaddr_in> ToSystemAddress(SocketAddress address) {
  if (address.port < 1 || address.port > SocketAddress::kMaxPort) return std::nullopt;
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = address.host;
  result.sin_port = htons(address.port);
  return result;
}

std::optional<uint32_t> ParseDottedHost(std::string_view host) {
  in_addr address;
  if (inet_pton(AF_INET, std::string(host).c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::optional<uint32_t> FirstAddressOf(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  const uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

}  // namespace

std::string SocketAddress::DottedHost() const {
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &host, text, sizeof text);
}

struct Socket::Handle {
  explicit Handle(Kind kind)
      : descriptor(socket(AF_INET,
                          (kind == Kind::Tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
        signal(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Handle() {
    if (descriptor >= 0) close(descriptor);
    if (signal >= 0) close(signal);
  }

  void Wake() const { eventfd_write(signal, 1); }

  // The events that have occurred; none after a signal. With no events asked for, only a signal ends it.
  int Await(short events) const {
    pollfd watched[] = {{events ? descriptor : -1, events, 0}, {signal, POLLIN, 0}};
    if (closed || poll(watched, 2, -1) < 0 || closed) return 0;
    eventfd_t count;
    if (watched[1].revents) eventfd_read(signal, &count);
    return watched[0].revents;
  }

  // Repeats a system call for as long as it would block.
  template <typename Call>
  int Transfer(short events, Call call) const {
    for (; !closed; Await(events)) {
      const ssize_t count = call();
      if (count >= 0 || !WouldBlock()) return static_cast<int>(count);
    }
    return -1;
  }

  ConnectResult Connect(const sockaddr_in& address) const {
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return ConnectResult::Connected;
    }
    if (errno != EINPROGRESS) return ConnectResult::NotStarted;
    while (!closed && !Await(POLLOUT)) continue;
    int error = 0;
    socklen_t size = sizeof error;
    const bool connected =
        !closed && getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && !error;
    return connected ? ConnectResult::Connected : ConnectResult::Failed;
  }

  const int descriptor;
  const int signal;
  std::atomic<bool> closed = false;
};

Socket::Socket(Kind kind) : kind_(kind) {
  if (kind == Kind::Udp) Opened();
}

Socket::~Socket() { Close(); }

std::shared_ptr<Socket::Handle> Socket::Current() const {
  const std::lock_guard lock(mutex_);
  return handle_;
}

std::shared_ptr<Socket::Handle> Socket::Opened() {
  const std::lock_guard lock(mutex_);
  if (!handle_ && !aborted_) {
    auto handle = std::make_shared<Handle>(kind_);
    if (handle->descriptor >= 0 && handle->signal >= 0) handle_ = std::move(handle);
  }
  return handle_;
}

bool Socket::Connect(std::string_view host, int port, bool keepDelay) {
  const auto address = LookUp(host, port);
  return address && ConnectAddress(*address, keepDelay) == ConnectResult::Connected;
}

std::optional<SocketAddress> Socket::LookUp(std::string_view host, int port) {
  if (host.empty() || host == "localhost") return SocketAddress{htonl(INADDR_LOOPBACK), port};
  const auto handle = Opened();
  if (!handle || host.find('\0') != host.npos) return std::nullopt;
  if (const auto dotted = ParseDottedHost(host)) return SocketAddress{*dotted, port};

  // The system's look-up cannot be interrupted, so it gets a thread that can be left behind.
  struct Answer {
    std::optional<uint32_t> address;
    std::atomic<bool> given = false;
  };
  const auto answer = std::make_shared<Answer>();
  try {
    std::thread([answer, handle, name = std::string(host)] {
      answer->address = FirstAddressOf(name);
      answer->given = true;
      handle->Wake();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  while (!answer->given && !handle->closed) handle->Await(0);
  if (handle->closed || !answer->address) return std::nullopt;
  return SocketAddress{*answer->address, port};
}

Socket::ConnectResult Socket::ConnectAddress(SocketAddress address, bool keepDelay) {
  const auto handle = Opened();
  const auto target = ToSystemAddress(address);
  const ConnectResult result = handle && target ? handle->Connect(*target) : ConnectResult::NotStarted;
  if (result != ConnectResult::Connected) {
    Close();
  } else if (!keepDelay) {
    SetSocketSwitch(handle->descriptor, IPPROTO_TCP, TCP_NODELAY, true);
  }
  return result;
}

int Socket::Send(std::span<const uint8_t> bytes) {
  const auto handle = Current();
  if (!handle) return -1;
  return handle->Transfer(POLLOUT,
                          [&] { return send(handle->descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
}

int Socket::TrySend(std::span<const uint8_t> bytes) {
  const auto handle = Current();
  if (!handle) return -1;
  const ssize_t count = send(handle->descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return count < 0 && WouldBlock() ? 0 : static_cast<int>(count);
}

int Socket::Receive(std::span<uint8_t> buffer) {
  SocketAddress ignored;
  return ReceiveFrom(buffer, ignored);
}

int Socket::ReceiveFrom(std::span<uint8_t> buffer, SocketAddress& sender) {
  const auto handle = Current();
  if (!handle) return -1;
  sockaddr_in address{};
  const int count = handle->Transfer(POLLIN, [&] {
    socklen_t size = sizeof address;
    return recvfrom(handle->descriptor, buffer.data(), buffer.size(), 0,
                    reinterpret_cast<sockaddr*>(&address), &size);
  });
  sender = {address.sin_addr.s_addr, ntohs(address.sin_port)};
  return count > 0 ? count : -1;
}

Socket::Activity Socket::AwaitActivity(bool wantsToWrite) {
  const auto handle = Current();
  const int events = handle ? handle->Await(POLLIN | (wantsToWrite ? POLLOUT : 0)) : 0;
  return {.readable = !handle || handle->closed || (events & ~POLLOUT), .writable = (events & POLLOUT) != 0};
}

void Socket::Wake() {
  if (const auto handle = Current()) handle->Wake();
}

int Socket::SendToHost(std::span<const uint8_t> bytes, std::string_view dottedHost, int port,
                       bool broadcast) {
  const auto host = ParseDottedHost(dottedHost);
  return host ? SendToAddress(bytes, {*host, port}, broadcast) : 0;
}

int Socket::SendToAddress(std::span<const uint8_t> bytes, SocketAddress address, bool broadcast) {
  const auto handle = Current();
  const auto target = ToSystemAddress(address);
  if (kind_ != Kind::Udp || !handle || !target) return 0;
  if (!SetSocketSwitch(handle->descriptor, SOL_SOCKET, SO_BROADCAST, broadcast)) return 0;
  const int count = handle->Transfer(POLLOUT, [&] {
    return sendto(handle->descriptor, bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&*target), sizeof *target);
  });
  return count > 0 ? count : 0;
}

void Socket::Close() {
  const std::lock_guard lock(mutex_);
  if (const auto handle = std::exchange(handle_, nullptr)) {
    handle->closed = true;
    handle->Wake();
  }
}

void Socket::Abort() {
  {
    const std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  Close();
}

}  // namespace lirra
