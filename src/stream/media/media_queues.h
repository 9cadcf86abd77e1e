// The waiting messages of a stream, in one list for each kind. It has no lock of its own.
#pragma once

#include <array>
#include <cstdint>

#include "stream/rtmp/message_list.h"
#include "video/video_codec.h"

namespace lirra {

// None for a marker, which has a time but no picture.
inline VideoFrameType FrameTypeOf(const MediaMessage& video) {
  return video.Size() == 0 ? VideoFrameType::None : FrameTypeOf(video.Payload()[0]);
}

class MediaQueues {
 public:
  MessageList& operator[](MediaKind kind) { return lists_[static_cast<size_t>(kind)]; }
  const MessageList& operator[](MediaKind kind) const { return lists_[static_cast<size_t>(kind)]; }

  void Push(MediaMessagePtr message);
  // The next message of the kind, if its time is no later than `dueMs`. Disposable frames that another frame
  // has overtaken are dropped.
  MediaMessagePtr PopDue(MediaKind kind, int64_t dueMs);
  void Clear();

  // From the earliest head to the latest tail, in milliseconds. It is 0 only when nothing is queued.
  uint32_t QueuedTime() const;
  uint32_t QueuedTime(MediaKind kind) const;
  bool IsOverfull() const;

 private:
  std::array<MessageList, kMediaKindCount> lists_;
};

}  // namespace lirra
