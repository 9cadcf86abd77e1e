#include "stream/rtmp/rtmp_connection.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/sync_event.h"
#include "stream/rtmp/amf_buffer.h"

namespace lirra {
namespace {

constexpr int kControlWeight = 1000;
constexpr size_t kMaxAudioChunkSize = 1024;
constexpr int32_t kMaxEarlinessMs = 60'000;

void AddControlMessage(MessageList& list, RtmpMessageType type, const AmfBuffer& payload) {
  MediaMessagePtr message = MediaMessage::Make(type, payload.Bytes(), Clock::Now31());
  if (message && payload.Ok()) list.Push(std::move(message));
}

}  // namespace

RtmpConnection::RtmpConnection(SyncEvent& wake)
    : wake_(wake), startTime_(Clock::Now31()), pacing_(Clock::SystemMs()) {
  AddChunkStream(*this, kControlWeight);
}

void RtmpConnection::AddChunkStream(MessageSource& source, int weight) {
  const std::lock_guard lock(mutex_);
  uint32_t id = Rtmp::kControlChunkStream;
  auto place = senders_.begin();
  for (; place != senders_.end() && place->chunks.Id() == id; ++place) ++id;
  if (id > Rtmp::kLastId) return;
  senders_.insert(place, Sender{RtmpChunkStream(id), &source, weight});
  ForgetPicks();
}

void RtmpConnection::RemoveChunkStream(MessageSource& source) {
  const std::lock_guard lock(mutex_);
  const auto sender = std::find_if(senders_.begin(), senders_.end(),
                                   [&](const Sender& candidate) { return candidate.source == &source; });
  if (sender == senders_.end()) return;
  if (sender->chunks.Current()) {
    // Were the id used again before the abort, the peer would join two messages.
    *sender = Sender{RtmpChunkStream(sender->chunks.Id()), nullptr, sender->weight};
    QueueControl(RtmpMessageType::AbortChunk, sender->chunks.Id());
  } else {
    senders_.erase(sender);
  }
  ForgetPicks();
}

bool RtmpConnection::WriteNext(std::vector<uint8_t>& out) {
  const std::lock_guard lock(mutex_);
  const size_t before = out.size();
  const bool wrote = handshake_.IsDone() ? WriteChunk(out) : handshake_.WriteNext(out, Clock::Now31());
  pacing_.CountSent(out.size() - before);
  return wrote;
}

uint32_t RtmpConnection::Bandwidth() const {
  const std::lock_guard lock(mutex_);
  return pacing_.Window();
}

LineEstimate RtmpConnection::Line() const {
  const std::lock_guard lock(mutex_);
  return line_;
}

bool RtmpConnection::IsOverfull() const {
  const std::lock_guard lock(mutex_);
  return protocolMessages_.IsOverfull() || eventMessages_.IsOverfull();
}

void RtmpConnection::SendControlEvent(Rtmp::ControlEvent event, std::initializer_list<uint32_t> arguments) {
  AmfBuffer payload;
  payload.WriteU16(static_cast<uint16_t>(event));
  for (const uint32_t argument : arguments) payload.WriteU32(argument);
  const std::lock_guard lock(mutex_);
  AddControlMessage(eventMessages_, RtmpMessageType::ControlEvent, payload);
  wake_.Set();
}

void RtmpConnection::KeepPeerBlock(const RtmpHandshake::Block& block, int32_t arrivalMs) {
  const std::lock_guard lock(mutex_);
  handshake_.KeepPeerBlock(block, arrivalMs);
  wake_.Set();
}

void RtmpConnection::MeasureHandshake(const RtmpHandshake::Block& echo) {
  const std::lock_guard lock(mutex_);
  line_ = RtmpHandshake::Measure(echo, Clock::Now31());
}

void RtmpConnection::SendAcknowledgement(uint32_t bytesReceived) {
  const std::lock_guard lock(mutex_);
  QueueControl(RtmpMessageType::BytesReceived, bytesReceived);
  ++acknowledgementsPending_;
}

void RtmpConnection::UpdateAllowance(uint32_t peerBytesReceived) {
  const std::lock_guard lock(mutex_);
  pacing_.UpdateAllowance(peerBytesReceived, Clock::SystemMs());
  wake_.Set();
}

void RtmpConnection::SetBandwidth(uint32_t window, Rtmp::BandwidthLimit limit) {
  const std::lock_guard lock(mutex_);
  if (pacing_.SetBandwidth(window, limit)) QueueControl(RtmpMessageType::AckWindow, pacing_.Window());
}

MediaMessagePtr RtmpConnection::NextMessage() {
  return protocolMessages_.empty() ? eventMessages_.Pop() : protocolMessages_.Pop();
}

void RtmpConnection::QueueControl(RtmpMessageType type, uint32_t value) {
  AmfBuffer payload;
  payload.WriteU32(value);
  AddControlMessage(protocolMessages_, type, payload);
  wake_.Set();
}

// Of those that have something to send, the one with the fewest recent picks for its weight; of equals, the
// one with the lowest id.
RtmpConnection::Sender* RtmpConnection::PickNextStream() {
  std::array<Sender*, kPicksRemembered> pickedLately;
  auto end = pickedLately.begin();
  for (Sender& sender : senders_) {
    if (sender.recentPicks > 0) {
      *end++ = &sender;
    } else if (HasMessage(sender)) {
      return &sender;
    }
  }
  std::sort(pickedLately.begin(), end, [](const Sender* a, const Sender* b) {
    return std::pair(a->recentPicks * b->weight, a) < std::pair(b->recentPicks * a->weight, b);
  });
  const auto found = std::find_if(pickedLately.begin(), end, [this](Sender* s) { return HasMessage(*s); });
  return found == end ? nullptr : *found;
}

bool RtmpConnection::HasMessage(Sender& sender) const {
  if (sender.chunks.Current()) return true;
  MediaMessagePtr message = sender.source ? sender.source->NextMessage() : nullptr;
  if (!message) return false;
  // A frame that was captured just before the connection began counts as its first.
  const int32_t elapsed = Clock::Mask31(int64_t{message->timestamp} - startTime_);
  message->timestamp = elapsed > INT32_MAX - kMaxEarlinessMs ? 0 : elapsed;
  sender.chunks.Begin(std::move(message));
  return true;
}

void RtmpConnection::RememberPick(Sender& sender) {
  ++sender.recentPicks;
  if (Sender* oldest = std::exchange(picks_[nextPick_], &sender)) --oldest->recentPicks;
  nextPick_ = (nextPick_ + 1) % kPicksRemembered;
}

void RtmpConnection::ForgetPicks() {
  for (Sender& sender : senders_) sender.recentPicks = 0;
  picks_.fill(nullptr);
  nextPick_ = 0;
}

bool RtmpConnection::WriteChunk(std::vector<uint8_t>& out) {
  // Two peers that each held back an acknowledgement would wait for each other for ever.
  if (acknowledgementsPending_ == 0 && !pacing_.MaySend()) return false;
  Sender* sender = PickNextStream();
  if (!sender) return false;
  RememberPick(*sender);
  const MediaMessagePtr finished = sender->chunks.WriteChunk(out, chunkSize_);
  if (const MediaMessage* unfinished = sender->chunks.Current()) {
    // Sound should leave in one piece.
    const size_t wanted = std::min(unfinished->Size(), kMaxAudioChunkSize);
    if (unfinished->type == RtmpMessageType::Audio && wanted > chunkSize_)
      QueueControl(RtmpMessageType::ChunkSize, static_cast<uint32_t>(wanted));
  } else if (sender->source == this) {
    OnControlSent(*finished);
  }
  return true;
}

void RtmpConnection::OnControlSent(const MediaMessage& message) {
  const uint32_t value = ByteReader(message.Payload()).ReadU32Be();
  if (message.type == RtmpMessageType::ChunkSize) {
    chunkSize_ = value;
  } else if (message.type == RtmpMessageType::BytesReceived) {
    --acknowledgementsPending_;
  } else if (message.type == RtmpMessageType::AbortChunk) {
    std::erase_if(senders_, [value](const Sender& sender) { return sender.chunks.Id() == value; });
    ForgetPicks();
  }
}

}  // namespace lirra
