// The two lists through which one sender, a connection or one kind of media of a stream, exchanges messages
// with the connection's threads. It has a chunk stream of its own for as long as it lives, and must not
// outlive its session. Any thread may call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "stream/rtmp/message_list.h"
#include "stream/rtmp/rtmp_connection.h"

namespace lirra {

class RtmpSession;

class SendQueue final : private MessageSource {
 public:
  // The connection's own queue.
  explicit SendQueue(RtmpSession& session) : SendQueue(session, MediaKind::Other, false) {}
  // One of a stream's three. Its messages wait until the stream has an id.
  SendQueue(RtmpSession& session, MediaKind kind) : SendQueue(session, kind, true) {}
  ~SendQueue();

  // A kind's share of the line.
  static int WeightOf(MediaKind kind);

  // Null is ignored, and so are audio and video without a stream id.
  void Push(MediaMessagePtr message);
  // False when the payload is too large for a message.
  bool Send(RtmpMessageType type, std::span<const uint8_t> payload, uint32_t timestamp);
  void ClearOutgoing();
  // Whether the line has asked for more since the last push, and found nothing.
  bool IsDrained() const;
  // Stamps what is queued, and takes over the messages of this queue's kind that were held for the id.
  void AssignStreamId(uint32_t streamId);

  void PushIncoming(MediaMessagePtr message);
  // The oldest of that type, or of any; null when there is none.
  MediaMessagePtr PopIncoming(std::optional<RtmpMessageType> type = std::nullopt);

 private:
  SendQueue(RtmpSession& session, MediaKind kind, bool belongsToStream);

  MediaMessagePtr NextMessage() override;
  void AppendLimited(MessageList& list, MediaMessagePtr message);

  RtmpSession& session_;
  const MediaKind kind_;
  const bool belongsToStream_;
  mutable std::mutex mutex_;
  uint32_t streamId_ = 0;
  bool drained_ = false;
  MessageList outgoing_;
  MessageList incoming_;
};

}  // namespace lirra
