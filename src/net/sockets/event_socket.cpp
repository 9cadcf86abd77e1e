#include "net/sockets/event_socket.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "player/player.h"

namespace lirra {

EventSocket::EventSocket(Player& player, NotifyOn notifyOn) : SocketStream(player), notifyOn_(notifyOn) {}

bool EventSocket::Connect(std::string_view host, int port) {
  SetState(State::Resolving);
  SetFinished(false);
  const bool started = thread_.Start([this, name = std::string(host), port] {
    if (Establish(name, port)) Exchange();
    Deliver([this] { SetState(State::Closed); });
    SetFinished(true);
  });
  if (started) return true;

  Owner()->Warn(WarningLevel::Serious, Warning::UnresolvedHostName, host);
  SetFinished(true);
  Drop();
  return false;
}

void EventSocket::CloseTransport() {
  socket_.Abort();
  window_.Shut();
}

size_t EventSocket::SendRaw(std::span<const uint8_t> bytes) {
  const int sent = socket_.TrySend(bytes);
  // The thread is to watch for room. A broken connection it notices by itself.
  if (sent >= 0 && sent < std::ssize(bytes)) socket_.Wake();
  return std::max(sent, 0);
}

bool EventSocket::Establish(const std::string& host, int port) {
  const auto address = socket_.LookUp(host, port);
  if (!address) {
    Post([this] { Owner()->Warn(WarningLevel::Serious, Warning::UnresolvedHost); });
    return false;
  }
  SetState(State::Connecting);
  const Socket::ConnectResult result = socket_.ConnectAddress(*address, true);
  if (result == Socket::ConnectResult::NotStarted) {
    Post([this, address] {
      Owner()->Warn(WarningLevel::Serious, Warning::CouldNotConnect, address->DottedHost(), address->port);
    });
  }
  if (result != Socket::ConnectResult::Connected) return false;

  Deliver([this] {
    SetState(State::Connected);
    Flush();
  });
  return true;
}

void EventSocket::Exchange() {
  constexpr size_t kReadSize = 65536;
  std::vector<uint8_t> buffer(kReadSize);
  while (!IsDetached()) {
    const Socket::Activity activity = socket_.AwaitActivity(HasUnsentBytes());
    if (activity.writable) Flush();
    if (!activity.readable) continue;

    const int count = socket_.Receive(buffer);
    if (count < 0 || !window_.Reserve(count)) return;
    Deliver([this, bytes = std::vector(buffer.begin(), buffer.begin() + count)] { Receive(bytes); });
  }
}

void EventSocket::Receive(std::span<const uint8_t> bytes) {
  constexpr size_t kPieceSize = 1024;
  for (size_t at = 0; at < bytes.size() && !IsDetached(); at += kPieceSize) {
    OnData(bytes.subspan(at, std::min(kPieceSize, bytes.size() - at)));
  }
  window_.Return(bytes.size());
}

void EventSocket::Deliver(std::function<void()> event) {
  if (notifyOn_ == NotifyOn::PlayerThread) {
    Post(std::move(event));
  } else if (!IsDetached()) {
    event();
  }
}

}  // namespace lirra
