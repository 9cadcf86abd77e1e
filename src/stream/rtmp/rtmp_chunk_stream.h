// One outgoing chunk stream: it cuts one message at a time into chunks, and remembers its last header so that
// the next may leave out what is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stream/rtmp/chunk_format.h"
#include "stream/rtmp/media_message.h"

namespace lirra {

class RtmpChunkStream {
 public:
  explicit RtmpChunkStream(uint32_t id) : id_(id) {}

  uint32_t Id() const { return id_; }
  // Null between messages.
  const MediaMessage* Current() const { return message_.get(); }

  void Begin(MediaMessagePtr message);
  // Appends one chunk of the current message, and gives the message back after its last.
  MediaMessagePtr WriteChunk(std::vector<uint8_t>& out, uint32_t chunkSize);

 private:
  Rtmp::HeaderForm ChooseHeader();
  void WriteHeader(std::vector<uint8_t>& out, Rtmp::HeaderForm form) const;

  uint32_t id_;
  MediaMessagePtr message_;
  size_t written_ = 0;

  uint32_t previousTimestamp_ = 0;
  uint32_t time_ = 0;  // The timestamp or the delta of the last header.
  size_t size_ = 0;
  RtmpMessageType type_{};
  uint32_t streamId_ = 0;
};

}  // namespace lirra
