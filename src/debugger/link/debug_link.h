// The TCP connection to a debugger. The socket's own thread queues the messages as they arrive, and the
// thread that runs player code takes them when it is ready. Every connection has a queue of its own, so
// nothing of an earlier one is ever heard again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "debugger/link/message_framer.h"
#include "foundation/tasks/io_task.h"

namespace lirra {

class DebugQueue;
class EventSocket;
class Player;
enum class DebugOutMessage : uint32_t;

class DebugLink {
 public:
  explicit DebugLink(Player& player) : player_(player) {}

  // Waits for the outcome. Any earlier connection is dropped.
  bool Connect(std::string_view host, int port, int timeoutMs);
  void Drop();

  void Send(DebugOutMessage type, std::span<const uint8_t> payload);
  size_t QueuedCount() const;
  std::optional<DebugMessage> Take();
  // Whether the connection has ended, and all that came before its end has been taken.
  bool IsExhausted() const;

 private:
  EventSocket* LiveSocket() const;

  Player& player_;
  IoTaskId socketId_ = 0;
  std::shared_ptr<DebugQueue> queue_;
};

}  // namespace lirra
