// One unit of audio, video, script data or command, on its way between the player and a server, a video file
// or a capture device. Whoever holds the pointer owns the message, on whatever thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/memory.h"
#include "foundation/memory/buffer.h"

namespace lirra {

// Peers and files may use any other value too.
enum class RtmpMessageType : uint8_t {
  ChunkSize = 1,
  AbortChunk = 2,
  BytesReceived = 3,
  ControlEvent = 4,
  AckWindow = 5,
  PeerBandwidth = 6,
  Audio = 8,
  Video = 9,
  Data = 18,
  SharedObject = 19,
  Command = 20,
};

enum class MediaKind : uint8_t { Audio, Video, Other };
inline constexpr size_t kMediaKindCount = 3;

class MediaMessage;
using MediaMessagePtr = std::unique_ptr<MediaMessage>;

class MediaMessage : public Pooled {
 public:
  // The size and the stream id have 24 bits in a header.
  static constexpr size_t kMaxSize = 0xFFFFFF;
  static constexpr uint32_t kMaxStreamId = 0xFFFFFF;

  explicit MediaMessage(RtmpMessageType messageType, uint32_t time = 0, uint32_t stream = 0)
      : type(messageType), timestamp(time), streamId(stream) {}
  // These two give null when the payload is too large or finds no memory.
  static MediaMessagePtr Make(RtmpMessageType type, std::span<const uint8_t> payload, uint32_t timestamp = 0,
                              uint32_t streamId = 0);
  MediaMessagePtr Clone() const { return Make(type, Payload(), timestamp, streamId); }

  RtmpMessageType type;
  uint32_t timestamp;  // In milliseconds; compared as unsigned numbers.
  uint32_t streamId;

  MediaKind Kind() const {
    if (type == RtmpMessageType::Audio) return MediaKind::Audio;
    return type == RtmpMessageType::Video ? MediaKind::Video : MediaKind::Other;
  }

  // Sound, a picture or data: what a stream plays.
  bool IsMedia() const { return Kind() != MediaKind::Other || type == RtmpMessageType::Data; }

  std::span<const uint8_t> Payload() const { return payload_.Span(); }
  std::span<uint8_t> Payload() { return payload_.Span(); }
  size_t Size() const { return payload_.size(); }
  // What a limit on memory charges for the message.
  size_t Footprint() const { return kOverhead + payload_.capacity(); }

  // These three fail, and change nothing, for the same reasons as Make. SetSize adds zeros.
  [[nodiscard]] bool Reserve(uint64_t size) { return size <= kMaxSize && payload_.Reserve(size); }
  [[nodiscard]] bool SetSize(uint64_t size) { return size <= kMaxSize && payload_.Resize(size); }
  [[nodiscard]] bool Append(std::span<const uint8_t> bytes) {
    return bytes.size() <= kMaxSize - Size() && payload_.Append(bytes);
  }

 private:
  // Generous, so that a flood of empty messages meets a limit early.
  static constexpr size_t kOverhead = 256;

  ByteBuffer payload_;
};

}  // namespace lirra
