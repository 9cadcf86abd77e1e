// A connection that never blocks its user: outgoing bytes wait in a ring, and what happens to the connection
// arrives as notifications. It goes through its states once. Entering Closed gives exactly one of OnClose and
// OnConnect(false), and detaches the task. Every public operation may be called from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/tasks/io_task.h"
#include "net/sockets/send_ring.h"

namespace lirra {

class SocketStream : public IoTask, public Pooled {
 public:
  enum class State { Closed, Resolving, Connecting, Connected };

  explicit SocketStream(Player& player);

  State GetState() const;
  // Closes without a notification.
  void Drop();

  // Queuing sends nothing, and does nothing while closed. A peer that falls hopelessly behind is
  // disconnected.
  void QueueBytes(std::span<const uint8_t> bytes);
  void QueueText(std::string_view text);
  void QueueByte(uint8_t byte) { QueueBytes({&byte, 1}); }
  // Sends what the system takes now; the rest follows by itself.
  void Flush();

  void OnFail() override { SetState(State::Closed); }

 protected:
  virtual void OnConnect(bool /*connected*/) {}
  virtual void OnData(std::span<const uint8_t> /*bytes*/) {}
  virtual void OnClose() {}

  // The transport's side.
  void SetState(State state);
  bool HasUnsentBytes() const;
  virtual void CloseTransport() = 0;
  // The count of bytes taken without waiting. The transport flushes again when it can take more.
  virtual size_t SendRaw(std::span<const uint8_t> bytes) = 0;

 private:
  mutable std::mutex mutex_;
  SendRing ring_;
  State state_ = State::Closed;
  bool ended_ = false;
  bool overflowed_ = false;
};

}  // namespace lirra
