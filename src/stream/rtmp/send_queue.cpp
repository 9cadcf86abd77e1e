#include "stream/rtmp/send_queue.h"

#include <utility>

#include "stream/rtmp/rtmp_session.h"

namespace lirra {
namespace {

// Sound that has waited this long is no longer worth hearing.
constexpr size_t kAudioLimit = 1000;
constexpr size_t kAudioDropCount = 500;

}  // namespace

SendQueue::SendQueue(RtmpSession& session, MediaKind kind, bool belongsToStream)
    : session_(session), kind_(kind), belongsToStream_(belongsToStream) {
  session_.output.AddChunkStream(*this, WeightOf(kind));
}

SendQueue::~SendQueue() { session_.output.RemoveChunkStream(*this); }

int SendQueue::WeightOf(MediaKind kind) {
  constexpr int kWeights[kMediaKindCount] = {100, 1, 10};
  return kWeights[static_cast<size_t>(kind)];
}

void SendQueue::Push(MediaMessagePtr message) {
  if (!message || (message->streamId == 0 && message->Kind() != MediaKind::Other)) return;
  const std::lock_guard lock(mutex_);
  AppendLimited(outgoing_, std::move(message));
  drained_ = false;
  session_.wake.Set();
}

bool SendQueue::Send(RtmpMessageType type, std::span<const uint8_t> payload, uint32_t timestamp) {
  MediaMessagePtr message = MediaMessage::Make(type, payload, timestamp);
  if (!message) return false;
  {
    const std::lock_guard lock(mutex_);
    message->streamId = streamId_;
  }
  Push(std::move(message));
  return true;
}

void SendQueue::ClearOutgoing() {
  const std::lock_guard lock(mutex_);
  outgoing_.Clear();
}

bool SendQueue::IsDrained() const {
  const std::lock_guard lock(mutex_);
  return drained_;
}

void SendQueue::AssignStreamId(uint32_t streamId) {
  const std::lock_guard lock(mutex_);
  streamId_ = streamId & MediaMessage::kMaxStreamId;
  for (const MediaMessagePtr& message : outgoing_) message->streamId = streamId_;
  session_.MoveHeldMessages(streamId_, kind_, incoming_);
  session_.wake.Set();
}

void SendQueue::PushIncoming(MediaMessagePtr message) {
  const std::lock_guard lock(mutex_);
  AppendLimited(incoming_, std::move(message));
}

MediaMessagePtr SendQueue::PopIncoming(std::optional<RtmpMessageType> type) {
  const std::lock_guard lock(mutex_);
  return incoming_.PopFirst([type](const MediaMessage& message) { return !type || message.type == *type; });
}

MediaMessagePtr SendQueue::NextMessage() {
  const std::lock_guard lock(mutex_);
  MediaMessagePtr message;
  if (session_.IsAccepted()) {
    message =
        outgoing_.PopFirst([this](const MediaMessage& next) { return next.streamId || !belongsToStream_; });
  } else {
    message = session_.TakeConnectCommand();
  }
  drained_ = !message;
  return message;
}

void SendQueue::AppendLimited(MessageList& list, MediaMessagePtr message) {
  if (kind_ == MediaKind::Audio && list.size() >= kAudioLimit) {
    for (size_t i = 0; i < kAudioDropCount; ++i) list.Pop();
  }
  list.IsOverfull() ? session_.ReportOverflow() : list.Push(std::move(message));
}

}  // namespace lirra
