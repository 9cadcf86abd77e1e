// Asks a socket server for its policy. The reply ends at a zero byte, or when the server closes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/sockets/event_socket.h"

namespace lirra {

class SocketPolicyConnection final : public EventSocket {
 public:
  // Called once, unless the connection is dropped first. There is no text after a failure.
  using Receiver = std::function<void(std::optional<std::string_view> text)>;

  SocketPolicyConnection(Player& player, Receiver receiver);

 private:
  void OnConnect(bool connected) override;
  void OnData(std::span<const uint8_t> bytes) override;
  void OnClose() override { Finish(!reply_.empty()); }
  void Finish(bool received);

  const Receiver receiver_;
  std::string reply_;
};

}  // namespace lirra
