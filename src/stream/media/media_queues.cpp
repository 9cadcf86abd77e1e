#include "stream/media/media_queues.h"

#include <algorithm>
#include <span>
#include <utility>

namespace lirra {
namespace {

uint32_t TimeSpanOf(std::span<const MessageList> lists) {
  uint32_t earliest = UINT32_MAX, latest = 0;
  bool any = false;
  for (const MessageList& list : lists) {
    if (list.empty()) continue;
    any = true;
    earliest = std::min(earliest, list.Front().timestamp);
    latest = std::max(latest, list.Back().timestamp);
  }
  // A peer's timestamps may run backwards.
  return latest > earliest ? latest - earliest : any;
}

}  // namespace

void MediaQueues::Push(MediaMessagePtr message) {
  MessageList& list = (*this)[message->Kind()];
  list.Push(std::move(message));
}

MediaMessagePtr MediaQueues::PopDue(MediaKind kind, int64_t dueMs) {
  MessageList& list = (*this)[kind];
  MediaMessagePtr taken;
  while (!list.empty() && list.Front().timestamp <= dueMs) {
    if (taken && FrameTypeOf(list.Front()) == VideoFrameType::None) break;
    taken = list.Pop();
    if (kind != MediaKind::Video || FrameTypeOf(*taken) != VideoFrameType::Disposable) break;
  }
  return taken;
}

void MediaQueues::Clear() {
  for (MessageList& list : lists_) list.Clear();
}

uint32_t MediaQueues::QueuedTime() const { return TimeSpanOf(lists_); }
uint32_t MediaQueues::QueuedTime(MediaKind kind) const { return TimeSpanOf({&(*this)[kind], 1}); }

bool MediaQueues::IsOverfull() const {
  size_t footprint = 0;
  for (const MessageList& list : lists_) footprint += list.Footprint();
  return footprint > MessageList::kMaxFootprint;
}

}  // namespace lirra
