// The receiving half of the chunk layer: bytes in, in pieces of any size, and whole messages out. It deals
// with the handshake and the control messages itself, through the sending half. Whatever a peer sends, the
// memory held stays bounded; after a breach of the protocol nothing more is read. For one thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "stream/rtmp/chunk_format.h"
#include "stream/rtmp/media_message.h"
#include "stream/rtmp/rtmp_handshake.h"

namespace lirra {

class ByteReader;
class RtmpConnection;

class RtmpReader {
 public:
  static constexpr uint32_t kMaxMessageSize = 10 << 20;
  using StreamEventHandler = std::function<void(Rtmp::ControlEvent event, uint32_t streamId)>;

  RtmpReader(RtmpConnection& output, StreamEventHandler onStreamEvent);

  bool Ok() const { return state_ != State::Failed; }
  // Takes bytes from the front of `input` until a message is whole. Null once they have run out, or when
  // the reader has failed.
  MediaMessagePtr ReadMessage(std::span<const uint8_t>& input);

 private:
  enum class State { Version, PeerBlock, EchoBlock, Header, Payload, Failed };

  struct Header {
    uint32_t time = 0;  // A timestamp or a delta.
    bool extendedTime = false;
    uint32_t size = 0;
    RtmpMessageType type{};
    uint32_t streamId = 0;
  };
  struct ChunkStream {
    Header last;
    uint32_t timestamp = 0;
    uint32_t messageSize = 0;  // As the first chunk announced it.
    MediaMessagePtr message;
  };

  std::span<const uint8_t> Take(std::span<const uint8_t>& input, size_t count);
  void ReadVersion(std::span<const uint8_t>& input);
  void ReadBlock(std::span<const uint8_t>& input);
  void ReadHeader(std::span<const uint8_t>& input);
  bool ParseHeader(ByteReader& bytes);
  void BeginMessage(ChunkStream& stream);
  MediaMessagePtr ReadPayload(std::span<const uint8_t>& input);
  MediaMessagePtr ReleaseMessage(ChunkStream& stream);
  void HandleControl(const MediaMessage& message);
  void HandleControlEvent(ByteReader& payload);
  void Acknowledge();

  RtmpConnection& output_;
  const StreamEventHandler onStreamEvent_;
  State state_ = State::Version;

  // The start of a handshake block or of a header whose end has not arrived.
  RtmpHandshake::Block piece_{};
  size_t pieceSize_ = 0;
  int32_t blockStartTime_ = 0;

  std::vector<ChunkStream> streams_;  // By id.
  uint32_t currentId_ = 0;
  size_t chunkBytesLeft_ = 0;
  uint32_t chunkSize_ = Rtmp::kFirstChunkSize;
  size_t partialFootprint_ = 0;

  uint32_t window_ = Rtmp::kFirstWindow;
  uint64_t received_ = 0;
  uint64_t acknowledged_ = 0;
};

}  // namespace lirra
