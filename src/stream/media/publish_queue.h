// Holds the sound and pictures of a stream that publishes with a buffer time. When the line falls behind, it
// gives up disposable frames first, then all pictures, and the sound last; pictures resume at a key frame. It
// has two chunk streams for as long as it lives, and must not outlive its session. Any thread may call it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "stream/media/buffer_events.h"
#include "stream/media/media_queues.h"
#include "stream/rtmp/rtmp_connection.h"

namespace lirra {

class RtmpSession;

class PublishQueue {
 public:
  explicit PublishQueue(RtmpSession& session) : session_(session) {}

  // Without a buffer time the queue is not used.
  void SetBufferTime(uint32_t ms);
  bool IsActive() const { return limitMs_ != 0; }
  void Reset();

  // Sound or a picture. It is dropped unless it has a stream id.
  void Push(MediaMessagePtr message);
  MediaMessagePtr Pop(MediaKind kind);
  uint32_t QueuedTime() const;
  // Here "full" means that it has overflowed.
  BufferEvents::Codes TakeBufferEvents();

 private:
  class Source final : private MessageSource {
   public:
    Source(PublishQueue& queue, MediaKind kind);
    ~Source();

   private:
    MediaMessagePtr NextMessage() override { return queue_.Pop(kind_); }

    PublishQueue& queue_;
    const MediaKind kind_;
  };

  // True when the queue is beyond its limit.
  bool RelieveCongestion();

  RtmpSession& session_;
  std::atomic<uint32_t> limitMs_ = 0;
  mutable std::mutex mutex_;
  MediaQueues queues_;
  bool awaitsKeyFrame_ = true;
  BufferEvents events_;
  Source audioSource_{*this, MediaKind::Audio};
  Source videoSource_{*this, MediaKind::Video};
};

}  // namespace lirra
