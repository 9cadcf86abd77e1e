#include "debugger/link/debug_link.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "debugger/link/debug_buffer.h"
#include "foundation/tasks/io_task_registry.h"
#include "net/sockets/event_socket.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"

namespace lirra {

// All that the socket's thread shares with the player's.
class DebugQueue {
 public:
  enum class State { Connecting, Connected, Failed, Closed };

  void SetState(State state) {
    const std::lock_guard lock(mutex_);
    state_ = state;
    stateChanged_.notify_one();
  }
  bool AwaitConnection(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto hasOutcome = [this] { return state_ != State::Connecting; };
    return stateChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasOutcome) &&
           state_ != State::Failed;
  }

  void Push(DebugMessage message) {
    const std::lock_guard lock(mutex_);
    bytes_ += SizeOf(message);
    messages_.push_back(std::move(message));
  }
  std::optional<DebugMessage> Take() {
    const std::lock_guard lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    DebugMessage message = std::move(messages_.front());
    messages_.pop_front();
    bytes_ -= SizeOf(message);
    return message;
  }

  size_t Count() const {
    const std::lock_guard lock(mutex_);
    return messages_.size();
  }
  bool IsOverfull() const {
    const std::lock_guard lock(mutex_);
    return bytes_ > kMaxBytes;
  }
  bool IsExhausted() const {
    const std::lock_guard lock(mutex_);
    return state_ == State::Closed && messages_.empty();
  }

 private:
  static constexpr size_t kMaxBytes = 4 * MessageFramer::kMaxPayload;

  static size_t SizeOf(const DebugMessage& message) { return sizeof message + message.payload.size(); }

  mutable std::mutex mutex_;
  std::condition_variable stateChanged_;
  State state_ = State::Connecting;
  std::deque<DebugMessage> messages_;
  size_t bytes_ = 0;
};

namespace {

class DebugSocket final : public EventSocket {
 public:
  DebugSocket(Player& player, std::shared_ptr<DebugQueue> queue)
      : EventSocket(player, NotifyOn::SocketThread), queue_(std::move(queue)) {}

 private:
  void OnConnect(bool connected) override {
    queue_->SetState(connected ? DebugQueue::State::Connected : DebugQueue::State::Failed);
  }
  void OnData(std::span<const uint8_t> bytes) override {
    const auto push = [this](DebugMessage message) { queue_->Push(std::move(message)); };
    if (!framer_.Feed(bytes, push) || queue_->IsOverfull()) SetState(State::Closed);
  }
  void OnClose() override { queue_->SetState(DebugQueue::State::Closed); }

  const std::shared_ptr<DebugQueue> queue_;
  MessageFramer framer_;
};

}  // namespace

bool DebugLink::Connect(std::string_view host, int port, int timeoutMs) {
  Drop();
  queue_ = std::make_shared<DebugQueue>();
  auto* socket = new DebugSocket(player_, queue_);  // The task registry owns it.
  socketId_ = socket->Id();
  if (socket->Connect(host, port) && queue_->AwaitConnection(timeoutMs)) return true;
  Drop();
  return false;
}

void DebugLink::Drop() {
  if (EventSocket* socket = LiveSocket()) socket->Drop();
  socketId_ = 0;
  queue_.reset();
}

void DebugLink::Send(DebugOutMessage type, std::span<const uint8_t> payload) {
  EventSocket* socket = LiveSocket();
  if (!socket) return;
  socket->QueueBytes(DebugBuffer().U32(payload.size()).U32(static_cast<uint32_t>(type)).Span());
  socket->QueueBytes(payload);
  socket->Flush();
}

size_t DebugLink::QueuedCount() const { return queue_ ? queue_->Count() : 0; }

std::optional<DebugMessage> DebugLink::Take() { return queue_ ? queue_->Take() : std::nullopt; }

bool DebugLink::IsExhausted() const { return queue_ && queue_->IsExhausted(); }

EventSocket* DebugLink::LiveSocket() const {
  return static_cast<EventSocket*>(player_.settings.IoTasks().FindLive(socketId_));
}

}  // namespace lirra
