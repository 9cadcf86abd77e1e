#include "stream/rtmp/rtmp_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"
#include "stream/rtmp/message_list.h"
#include "stream/rtmp/rtmp_connection.h"

namespace lirra {
namespace {

// An announced size is believed only this far; the rest is paid for as it arrives.
constexpr uint32_t kFirstPayloadSpace = 65536;
constexpr uint64_t kCountRestartsAbove = 0xEFFFFFFF;

uint32_t ReadChunkStreamId(uint8_t firstByte, ByteReader& bytes) {
  const uint32_t id = firstByte % Rtmp::kFirstLongId;
  if (id == Rtmp::kOneByteId) return Rtmp::kFirstLongId + bytes.ReadU8();
  return id == Rtmp::kTwoByteId ? Rtmp::kFirstLongId + bytes.ReadU16() : id;
}

}  // namespace

RtmpReader::RtmpReader(RtmpConnection& output, StreamEventHandler onStreamEvent)
    : output_(output), onStreamEvent_(std::move(onStreamEvent)) {}

MediaMessagePtr RtmpReader::ReadMessage(std::span<const uint8_t>& input) {
  while (Ok() && !input.empty()) {
    switch (state_) {
      case State::Version: ReadVersion(input); break;
      case State::PeerBlock:
      case State::EchoBlock: ReadBlock(input); break;
      case State::Header: ReadHeader(input); break;
      default: break;
    }
    // A message without payload is whole as soon as its header is.
    MediaMessagePtr message = state_ == State::Payload ? ReadPayload(input) : nullptr;
    if (!message) continue;
    if (currentId_ != Rtmp::kControlChunkStream) return message;
    HandleControl(*message);
  }
  if (Ok()) Acknowledge();
  return nullptr;
}

std::span<const uint8_t> RtmpReader::Take(std::span<const uint8_t>& input, size_t count) {
  const std::span<const uint8_t> taken = input.first(std::min(count, input.size()));
  input = input.subspan(taken.size());
  received_ += taken.size();
  return taken;
}

void RtmpReader::ReadVersion(std::span<const uint8_t>& input) {
  state_ = Take(input, 1)[0] == Rtmp::kVersion ? State::PeerBlock : State::Failed;
  blockStartTime_ = Clock::Now31();
}

void RtmpReader::ReadBlock(std::span<const uint8_t>& input) {
  const std::span<const uint8_t> bytes = Take(input, piece_.size() - pieceSize_);
  std::copy(bytes.begin(), bytes.end(), piece_.begin() + pieceSize_);
  pieceSize_ += bytes.size();
  if (pieceSize_ < piece_.size()) return;
  pieceSize_ = 0;
  if (state_ == State::PeerBlock) {
    output_.KeepPeerBlock(piece_, Clock::Mask31(Clock::NowMs() - blockStartTime_));
    state_ = State::EchoBlock;
  } else {
    output_.MeasureHandshake(piece_);
    state_ = State::Header;
  }
}

void RtmpReader::ReadHeader(std::span<const uint8_t>& input) {
  std::span<const uint8_t> available = input;
  if (pieceSize_ > 0 || input.size() < Rtmp::kMaxHeaderSize) {
    const size_t added = std::min(input.size(), Rtmp::kMaxHeaderSize - pieceSize_);
    std::copy_n(input.begin(), added, piece_.begin() + pieceSize_);
    available = std::span(piece_).first(pieceSize_ + added);
  }
  ByteReader bytes(available);
  const bool whole = ParseHeader(bytes);
  Take(input, bytes.Position() - pieceSize_);
  pieceSize_ = whole ? 0 : available.size();
}

// Changes nothing unless the whole header is there.
bool RtmpReader::ParseHeader(ByteReader& bytes) {
  using Form = Rtmp::HeaderForm;
  const uint8_t firstByte = bytes.ReadU8();
  const auto form = static_cast<Form>(firstByte >> Rtmp::kHeaderFormShift);
  const uint32_t id = ReadChunkStreamId(firstByte, bytes);
  if (id >= streams_.size()) streams_.resize(id + 1);
  ChunkStream& stream = streams_[id];

  Header header = stream.last;
  if (form <= Form::DeltaOnly) {
    header.time = bytes.ReadU24Be();
    header.extendedTime = header.time == Rtmp::kExtendedTime;
  }
  if (form <= Form::SameStream) {
    header.size = bytes.ReadU24Be();
    header.type = static_cast<RtmpMessageType>(bytes.ReadU8());
  }
  if (form == Form::Full) header.streamId = bytes.ReadU32() & MediaMessage::kMaxStreamId;
  if (header.extendedTime) header.time = bytes.ReadU32Be();
  if (!bytes.Ok()) return false;

  stream.last = header;
  if (form == Form::Full) stream.timestamp = 0;
  currentId_ = id;
  state_ = State::Payload;
  if (!stream.message) BeginMessage(stream);
  chunkBytesLeft_ = std::min<size_t>(chunkSize_, stream.messageSize - stream.message->Size());
  return true;
}

void RtmpReader::BeginMessage(ChunkStream& stream) {
  const Header& header = stream.last;
  stream.timestamp += header.time;
  stream.messageSize = header.size;
  stream.message = std::make_unique<MediaMessage>(header.type, stream.timestamp, header.streamId);
  if (header.size > kMaxMessageSize || !stream.message->Reserve(std::min(header.size, kFirstPayloadSpace)))
    state_ = State::Failed;
  partialFootprint_ += stream.message->Footprint();
}

MediaMessagePtr RtmpReader::ReadPayload(std::span<const uint8_t>& input) {
  ChunkStream& stream = streams_[currentId_];
  MediaMessage& message = *stream.message;
  const std::span<const uint8_t> bytes = Take(input, chunkBytesLeft_);
  const size_t footprint = message.Footprint();
  const bool stored = message.Append(bytes);
  partialFootprint_ += message.Footprint() - footprint;
  if (!stored || partialFootprint_ > MessageList::kMaxFootprint) {
    state_ = State::Failed;
    return nullptr;
  }
  chunkBytesLeft_ -= bytes.size();
  if (chunkBytesLeft_ > 0) return nullptr;
  state_ = State::Header;
  return message.Size() == stream.messageSize ? ReleaseMessage(stream) : nullptr;
}

MediaMessagePtr RtmpReader::ReleaseMessage(ChunkStream& stream) {
  if (stream.message) partialFootprint_ -= stream.message->Footprint();
  return std::move(stream.message);
}

void RtmpReader::HandleControl(const MediaMessage& message) {
  ByteReader payload(message.Payload());
  const uint32_t value = message.type == RtmpMessageType::ControlEvent ? 0 : payload.ReadU32Be();
  const uint8_t limit = message.type == RtmpMessageType::PeerBandwidth ? payload.ReadU8() : 0;
  if (!payload.Ok()) {
    state_ = State::Failed;
    return;
  }
  switch (message.type) {
    case RtmpMessageType::ChunkSize:
      if (value == 0 || value > INT32_MAX) payload.Fail();
      chunkSize_ = value;
      break;
    case RtmpMessageType::AbortChunk:
      if (value < streams_.size()) ReleaseMessage(streams_[value]);
      break;
    case RtmpMessageType::BytesReceived: output_.UpdateAllowance(value); break;
    case RtmpMessageType::ControlEvent: HandleControlEvent(payload); break;
    case RtmpMessageType::AckWindow:
      window_ = value;
      Acknowledge();
      break;
    case RtmpMessageType::PeerBandwidth:
      output_.SetBandwidth(value, static_cast<Rtmp::BandwidthLimit>(limit));
      break;
    default: payload.Fail();
  }
  if (!payload.Ok() || output_.IsOverfull()) state_ = State::Failed;
}

void RtmpReader::HandleControlEvent(ByteReader& payload) {
  using Event = Rtmp::ControlEvent;
  const auto event = static_cast<Event>(payload.ReadU16Be());
  if (event == Event::BufferTime || event > Event::Ping) return;
  const uint32_t argument = payload.ReadU32Be();
  if (!payload.Ok()) return;
  event == Event::Ping ? output_.SendControlEvent(Event::PingAnswer, {argument})
                       : onStreamEvent_(event, argument);
}

void RtmpReader::Acknowledge() {
  if (received_ > kCountRestartsAbove) received_ -= std::exchange(acknowledged_, 0);
  if (received_ - acknowledged_ <= window_ / 2) return;
  acknowledged_ = received_;
  output_.SendAcknowledgement(static_cast<uint32_t>(received_));
  if (output_.IsOverfull()) state_ = State::Failed;
}

}  // namespace lirra
