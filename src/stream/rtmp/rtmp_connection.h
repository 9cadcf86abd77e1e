// The sending half of the chunk layer. It turns the messages of its sources into bytes, a chunk at a time,
// sharing the line among them by weight and holding back when the peer stops acknowledging. Any thread may
// call it. Sources are asked under its lock, so they must not call it while they hold a lock of their own.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "stream/rtmp/message_list.h"
#include "stream/rtmp/rtmp_chunk_stream.h"
#include "stream/rtmp/rtmp_handshake.h"
#include "stream/rtmp/rtmp_pacing.h"

namespace lirra {

class SyncEvent;

class MessageSource {
 public:
  // Null when there is nothing to send. Timestamps are readings of Clock::Now31.
  virtual MediaMessagePtr NextMessage() = 0;

 protected:
  ~MessageSource() = default;
};

class RtmpConnection final : private MessageSource {
 public:
  // `wake` is set whenever there may be something new to write.
  explicit RtmpConnection(SyncEvent& wake);

  // A source is not asked again once it has been removed, which it must be before it ends.
  void AddChunkStream(MessageSource& source, int weight);
  void RemoveChunkStream(MessageSource& source);

  // Appends one chunk or one step of the handshake, and is false when there is nothing to write for now.
  bool WriteNext(std::vector<uint8_t>& out);
  // In bytes a second.
  uint32_t Bandwidth() const;
  LineEstimate Line() const;
  // Whether the peer provokes control messages faster than it reads them.
  bool IsOverfull() const;

  void SendControlEvent(Rtmp::ControlEvent event, std::initializer_list<uint32_t> arguments);

  // What the receiving half has to tell.
  void KeepPeerBlock(const RtmpHandshake::Block& block, int32_t arrivalMs);
  void MeasureHandshake(const RtmpHandshake::Block& echo);
  void SendAcknowledgement(uint32_t bytesReceived);
  void UpdateAllowance(uint32_t peerBytesReceived);
  void SetBandwidth(uint32_t window, Rtmp::BandwidthLimit limit);

 private:
  static constexpr size_t kPicksRemembered = 100;

  struct Sender {
    RtmpChunkStream chunks;
    MessageSource* source;  // Null while the id waits for the abort of its last message to be sent.
    int weight;
    int recentPicks = 0;
  };

  MediaMessagePtr NextMessage() override;
  void QueueControl(RtmpMessageType type, uint32_t value);
  Sender* PickNextStream();
  bool HasMessage(Sender& sender) const;
  void RememberPick(Sender& sender);
  void ForgetPicks();
  bool WriteChunk(std::vector<uint8_t>& out);
  void OnControlSent(const MediaMessage& message);

  SyncEvent& wake_;
  const int32_t startTime_;
  mutable std::mutex mutex_;
  RtmpHandshake handshake_;
  LineEstimate line_;
  RtmpPacing pacing_;
  int acknowledgementsPending_ = 0;
  uint32_t chunkSize_ = Rtmp::kFirstChunkSize;
  MessageList protocolMessages_;
  MessageList eventMessages_;
  std::vector<Sender> senders_;  // By id.
  // Emptied whenever `senders_` changes.
  std::array<Sender*, kPicksRemembered> picks_{};
  size_t nextPick_ = 0;
};

}  // namespace lirra
