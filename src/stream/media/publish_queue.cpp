#include "stream/media/publish_queue.h"

#include <algorithm>
#include <utility>

#include "stream/rtmp/rtmp_session.h"
#include "stream/rtmp/send_queue.h"

namespace lirra {

PublishQueue::Source::Source(PublishQueue& queue, MediaKind kind) : queue_(queue), kind_(kind) {
  queue_.session_.output.AddChunkStream(*this, SendQueue::WeightOf(kind));
}

PublishQueue::Source::~Source() { queue_.session_.output.RemoveChunkStream(*this); }

void PublishQueue::SetBufferTime(uint32_t ms) {
  constexpr uint32_t kLowestLimitMs = 500;
  limitMs_ = ms == 0 ? 0 : std::max(ms, kLowestLimitMs);
}

void PublishQueue::Reset() {
  const std::lock_guard lock(mutex_);
  queues_.Clear();
  events_.Clear();
  awaitsKeyFrame_ = true;
}

void PublishQueue::Push(MediaMessagePtr message) {
  const std::lock_guard lock(mutex_);
  if (!IsActive() || message->streamId == 0) return;
  const bool congested = RelieveCongestion();
  if (message->Kind() == MediaKind::Video) {
    const VideoFrameType type = FrameTypeOf(*message);
    if (type == VideoFrameType::Key) awaitsKeyFrame_ = false;
    if (awaitsKeyFrame_ || (congested && type == VideoFrameType::Disposable)) return;
  }
  queues_.Push(std::move(message));
  session_.wake.Set();
}

bool PublishQueue::RelieveCongestion() {
  const uint64_t limit = limitMs_, queued = queues_.QueuedTime();
  const bool hopeless = queued > 2 * limit || queues_.IsOverfull();
  if (queued <= limit && !hopeless) return false;
  events_.NoteFull();
  if (hopeless) queues_[MediaKind::Audio].Clear();
  if (hopeless || queued > limit + limit / 2) {
    queues_[MediaKind::Video].Clear();
    awaitsKeyFrame_ = true;
  }
  return true;
}

MediaMessagePtr PublishQueue::Pop(MediaKind kind) {
  const std::lock_guard lock(mutex_);
  MediaMessagePtr message = IsActive() ? queues_[kind].Pop() : nullptr;
  if (message && queues_.QueuedTime() == 0) events_.NoteEmpty();
  return message;
}

uint32_t PublishQueue::QueuedTime() const {
  const std::lock_guard lock(mutex_);
  return queues_.QueuedTime();
}

BufferEvents::Codes PublishQueue::TakeBufferEvents() {
  const std::lock_guard lock(mutex_);
  return events_.TakeIfDue();
}

}  // namespace lirra
