// A blocking IPv4 socket for worker threads. One thread may send while another receives, and any thread may
// close it, which ends every call that is waiting, a host look-up included. The descriptor is given back only
// when the last such call has returned, so none of them can touch a reused one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lirra {

struct SocketAddress {
  static constexpr int kMaxPort = 65535;

  std::string DottedHost() const;

  uint32_t host = 0;  // In network order.
  int port = 0;
};

class Socket {
 public:
  enum class Kind { Tcp, Udp };
  enum class ConnectResult { Connected, NotStarted, Failed };
  struct Activity {
    bool readable = false;  // Also when the connection has ended.
    bool writable = false;
  };

  // A UDP socket is open from the start; a TCP socket opens when it is asked to connect.
  explicit Socket(Kind kind = Kind::Tcp);
  ~Socket();

  // An empty host is the local one. Without `keepDelay` small packets are sent at once. After a failure or
  // Close, the socket may connect again.
  bool Connect(std::string_view host, int port, bool keepDelay = false);
  // Its two halves.
  std::optional<SocketAddress> LookUp(std::string_view host, int port);
  ConnectResult ConnectAddress(SocketAddress address, bool keepDelay = false);

  // Each waits until it can move some bytes and gives their count; -1 on an error and when either side has
  // closed.
  int Send(std::span<const uint8_t> bytes);
  int Receive(std::span<uint8_t> buffer);
  // 0 in place of waiting.
  int TrySend(std::span<const uint8_t> bytes);
  // Waits until the socket is readable, or writable if that is asked for, or until Wake is called. Only for
  // a socket on which one thread alone waits.
  Activity AwaitActivity(bool wantsToWrite);
  void Wake();

  // One datagram each. The count of bytes sent, or 0.
  int SendToHost(std::span<const uint8_t> bytes, std::string_view dottedHost, int port, bool broadcast);
  int SendToAddress(std::span<const uint8_t> bytes, SocketAddress address, bool broadcast);
  // -1 on an error, after Close and for an empty datagram.
  int ReceiveFrom(std::span<uint8_t> buffer, SocketAddress& sender);

  void Close();
  // Closes for good: a Connect that another thread is just about to call fails too.
  void Abort();

 private:
  struct Handle;

  std::shared_ptr<Handle> Current() const;
  std::shared_ptr<Handle> Opened();

  const Kind kind_;
  mutable std::mutex mutex_;
  std::shared_ptr<Handle> handle_;
  bool aborted_ = false;
};

}  // namespace lirra
