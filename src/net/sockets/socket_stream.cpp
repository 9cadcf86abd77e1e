#include "net/sockets/socket_stream.h"

#include <utility>

#include "player/player.h"
#include "player/settings/platform_settings.h"

namespace lirra {

SocketStream::SocketStream(Player& player) : IoTask(player.settings.IoTasks(), &player) {}

SocketStream::State SocketStream::GetState() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

void SocketStream::SetState(State state) {
  std::unique_lock lock(mutex_);
  if (ended_ || state == state_) return;
  const State before = std::exchange(state_, state);
  ended_ = state == State::Closed;
  lock.unlock();

  if (state == State::Connected) {
    OnConnect(true);
  } else if (state == State::Closed) {
    before == State::Connected ? OnClose() : OnConnect(false);
    Drop();
  }
}

void SocketStream::Drop() {
  {
    const std::lock_guard lock(mutex_);
    state_ = State::Closed;
    ended_ = true;
  }
  CloseTransport();
  Detach();
}

void SocketStream::QueueBytes(std::span<const uint8_t> bytes) {
  const std::lock_guard lock(mutex_);
  if (state_ == State::Closed || overflowed_) return;
  // With a gap in it, whatever followed would be misread.
  overflowed_ = !ring_.Append(bytes);
  if (overflowed_) CloseTransport();
}

void SocketStream::QueueText(std::string_view text) {
  QueueBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void SocketStream::Flush() {
  const std::lock_guard lock(mutex_);
  while (state_ == State::Connected && !ring_.IsEmpty()) {
    const std::span<const uint8_t> piece = ring_.Front();
    const size_t sent = SendRaw(piece);
    ring_.Consume(sent);
    if (sent < piece.size()) break;
  }
}

bool SocketStream::HasUnsentBytes() const {
  const std::lock_guard lock(mutex_);
  return state_ == State::Connected && !ring_.IsEmpty();
}

}  // namespace lirra
