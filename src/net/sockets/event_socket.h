// The SocketStream over TCP. A thread of its own looks the host up, connects and watches the socket. All that
// the peer sent is delivered before its close is. Like every IoTask it is made with `new`, kept by its id and
// deleted by the registry; Drop ends it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/delivery_window.h"
#include "net/sockets/socket_stream.h"
#include "platform/socket.h"
#include "platform/worker_thread.h"

namespace lirra {

class EventSocket : public SocketStream {
 public:
  // Where the notifications run. The socket's own thread suits a user that must hear from the peer while the
  // player thread is waiting.
  enum class NotifyOn { PlayerThread, SocketThread };

  explicit EventSocket(Player& player, NotifyOn notifyOn = NotifyOn::PlayerThread);

  // Once only. The outcome is told by OnConnect, unless this is false: then the socket has been dropped.
  bool Connect(std::string_view host, int port);

  void RequestStop() override { CloseTransport(); }

 private:
  void CloseTransport() final;
  size_t SendRaw(std::span<const uint8_t> bytes) final;

  bool Establish(const std::string& host, int port);
  void Exchange();
  void Receive(std::span<const uint8_t> bytes);
  void Deliver(std::function<void()> event);

  const NotifyOn notifyOn_;
  Socket socket_;
  DeliveryWindow window_;
  WorkerThread thread_;
};

}  // namespace lirra
