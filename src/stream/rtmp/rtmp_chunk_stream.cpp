#include "stream/rtmp/rtmp_chunk_stream.h"

#include <algorithm>
#include <utility>

namespace lirra {
namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  while (bytes-- > 0) out.push_back(static_cast<uint8_t>(value >> 8 * bytes));
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> 8 * i));
}

}  // namespace

void RtmpChunkStream::Begin(MediaMessagePtr message) {
  message_ = std::move(message);
  written_ = 0;
}

MediaMessagePtr RtmpChunkStream::WriteChunk(std::vector<uint8_t>& out, uint32_t chunkSize) {
  WriteHeader(out, written_ == 0 ? ChooseHeader() : Rtmp::HeaderForm::Repeat);
  const auto piece = message_->Payload().subspan(written_, std::min<size_t>(chunkSize, size_ - written_));
  out.insert(out.end(), piece.begin(), piece.end());
  written_ += piece.size();
  if (written_ < size_) return nullptr;
  previousTimestamp_ = message_->timestamp;
  return std::move(message_);
}

Rtmp::HeaderForm RtmpChunkStream::ChooseHeader() {
  using Form = Rtmp::HeaderForm;
  const MediaMessage& message = *message_;
  const uint32_t delta = message.timestamp - previousTimestamp_;
  Form form = Form::Repeat;
  if (message.streamId != streamId_ || previousTimestamp_ == 0 || message.timestamp < previousTimestamp_) {
    form = Form::Full;
  } else if (message.Size() != size_ || message.type != type_) {
    form = Form::SameStream;
  } else if (delta != time_) {
    form = Form::DeltaOnly;
  }
  time_ = form == Form::Full ? message.timestamp : delta;
  size_ = message.Size();
  type_ = message.type;
  streamId_ = message.streamId;
  return form;
}

void RtmpChunkStream::WriteHeader(std::vector<uint8_t>& out, Rtmp::HeaderForm form) const {
  using Form = Rtmp::HeaderForm;
  const auto formBits = static_cast<uint8_t>(static_cast<int>(form) << Rtmp::kHeaderFormShift);
  if (id_ < Rtmp::kFirstLongId) {
    out.push_back(static_cast<uint8_t>(formBits | id_));
  } else {
    const uint32_t rest = id_ - Rtmp::kFirstLongId;
    out.push_back(formBits | (rest > UINT8_MAX ? Rtmp::kTwoByteId : Rtmp::kOneByteId));
    PutLittleEndian(out, rest, rest > UINT8_MAX ? 2 : 1);
  }
  if (form <= Form::DeltaOnly) PutBigEndian(out, std::min(time_, Rtmp::kExtendedTime), 3);
  if (form <= Form::SameStream) {
    PutBigEndian(out, static_cast<uint32_t>(size_), 3);
    out.push_back(static_cast<uint8_t>(type_));
  }
  if (form == Form::Full) PutLittleEndian(out, streamId_, 4);
  if (time_ >= Rtmp::kExtendedTime) PutBigEndian(out, time_, 4);
}

}  // namespace lirra
