#include "stream/transport/net_connection_transport.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/clock.h"
#include "stream/media/net_stream.h"
#include "stream/rtmp/rtmp_reader.h"

namespace lirra {
namespace {

constexpr size_t kReceiveBufferSize = 4096;
constexpr int kPollStepMs = 20;

// Spreads the output evenly over time, with bursts of a twentieth of a second's worth.
class SendBudget {
 public:
  static constexpr int kBurstMs = 50;
  static constexpr int64_t kWorthSending = 64;

  // In bytes.
  int64_t Available(int64_t bytesPerSecond) {
    const int64_t elapsed = std::min(Clock::SystemMicros() - lastFlush_, kLongestSavingMicros);
    if (elapsed > kBurstMs * 1000) carried_ = bytesPerSecond * kBurstMs / 1000;
    return std::max(bytesPerSecond * elapsed / 1'000'000, carried_);
  }

  void Spend(int64_t bytes) {
    carried_ -= bytes;
    lastFlush_ = Clock::SystemMicros();
  }

 private:
  // Even the slowest line has earned a whole send buffer by then.
  static constexpr int64_t kLongestSavingMicros = 60'000'000;

  int64_t carried_ = 0;
  int64_t lastFlush_ = Clock::SystemMicros() - kLongestSavingMicros;
};

}  // namespace

NetConnectionTransport::~NetConnectionTransport() {
  Close();
  worker_.StopAndJoin();
}

bool NetConnectionTransport::Start(TransportOptions options, ConnectCommands commands) {
  commands_ = std::move(commands);
  return worker_.Start([this, options = std::move(options)] {
    Run(options);
    Close();
  });
}

void NetConnectionTransport::Close() {
  if (closed_.exchange(true)) return;
  route_.Abort();
  worker_.RequestStop();
  session.wake.Set();
}

void NetConnectionTransport::AddStream(NetStream& stream) {
  const std::lock_guard lock(streamsMutex_);
  streams_.push_back(&stream);
}

void NetConnectionTransport::RemoveStream(NetStream& stream) {
  const std::lock_guard lock(streamsMutex_);
  std::erase(streams_, &stream);
}

std::vector<NetStream*> NetConnectionTransport::Streams() const {
  const std::lock_guard lock(streamsMutex_);
  return streams_;
}

void NetConnectionTransport::Run(const TransportOptions& options) {
  ConnectionLink* link = route_.Find(options, worker_.Token());
  if (!link) return;
  session.SetConnectCommand(std::move(Proxy() ? commands_.proxied : commands_.direct));
  WorkerThread reader;
  if (reader.Start([this, link] { ReceiveUntilClosed(*link); })) SendUntilClosed(*link);
  // A server that refuses the connection says why before it hangs up, and the reader should get to see that.
  if (IsOpen()) reader.RequestStopAndWait(SendBudget::kBurstMs);
  Close();
  reader.StopAndJoin();
  link->Finish();
}

void NetConnectionTransport::SendUntilClosed(ConnectionLink& link) {
  SendBudget pace;
  std::vector<uint8_t> pending;
  while (IsOpen()) {
    const int64_t budget = pace.Available(session.output.Bandwidth());
    const bool maySend = budget > SendBudget::kWorthSending;
    pending.clear();
    while (maySend && pending.size() < link.SendLimit() && std::ssize(pending) <= budget &&
           session.output.WriteNext(pending)) {
    }

    if (!pending.empty()) {
      pace.Spend(std::ssize(pending));
      if (!link.Send(pending)) return;
      if (std::ssize(pending) >= budget) session.wake.Wait(SendBudget::kBurstMs);
    } else if (link.NeedsPolling()) {
      if (!link.Poll()) return;
      session.wake.Wait(kPollStepMs);
    } else if (maySend) {
      session.wake.Wait();
    } else {
      session.wake.Wait(SendBudget::kBurstMs);
    }
  }
}

void NetConnectionTransport::ReceiveUntilClosed(ConnectionLink& link) {
  RtmpReader reader(session.output,
                    [this](Rtmp::ControlEvent event, uint32_t id) { OnStreamEvent(event, id); });
  std::array<uint8_t, kReceiveBufferSize> buffer;
  for (int count; IsOpen() && reader.Ok() && (count = link.Receive(buffer)) >= 0;) {
    std::span<const uint8_t> input = std::span(buffer).first(count);
    while (MediaMessagePtr message = reader.ReadMessage(input)) Route(std::move(message));
  }
  Close();
}

void NetConnectionTransport::Route(MediaMessagePtr message) {
  if (message->streamId == 0) return queue.PushIncoming(std::move(message));
  const std::lock_guard lock(streamsMutex_);
  if (NetStream* stream = FindStream(message->streamId)) {
    stream->Receive(std::move(message));
  } else if (message->Kind() != MediaKind::Audio) {
    session.Hold(std::move(message));
  }
}

void NetConnectionTransport::OnStreamEvent(Rtmp::ControlEvent event, uint32_t streamId) {
  const std::lock_guard lock(streamsMutex_);
  // A stream whose id is still 0 has none.
  if (NetStream* stream = streamId ? FindStream(streamId) : nullptr) stream->OnControlEvent(event);
}

NetStream* NetConnectionTransport::FindStream(uint32_t streamId) const {
  const auto found = std::find_if(streams_.begin(), streams_.end(), [streamId](const NetStream* stream) {
    return stream->StreamId() == streamId;
  });
  return found == streams_.end() ? nullptr : *found;
}

}  // namespace lirra
