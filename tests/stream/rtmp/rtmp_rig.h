// Both halves of the chunk layer, wired to each other and to nothing else.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"
#include "stream/rtmp/rtmp_reader.h"
#include "stream/rtmp/rtmp_session.h"
#include "stream/rtmp/send_queue.h"
#include "support/rtmp_wire.h"

namespace lirra {

struct RtmpRig {
  static constexpr int kStartMs = 5000;

  // By default the handshake is over, and the server has accepted the connection.
  explicit RtmpRig(bool connected = true) {
    if (!connected) return;
    Receive(wire::Greeting());
    Output();
    session.Accept();
  }

  std::vector<wire::Packet> Receive(std::string_view bytes, size_t pieceSize = SIZE_MAX) {
    std::vector<wire::Packet> packets;
    for (wire::Cursor pieces{bytes}; !pieces.rest.empty();) {
      std::span<const uint8_t> input = AsBytes(pieces.Take(pieceSize));
      while (const MediaMessagePtr message = reader.ReadMessage(input)) {
        packets.push_back({static_cast<uint8_t>(message->type), std::string(AsText(message->Payload())),
                           message->streamId, message->timestamp});
      }
    }
    return packets;
  }

  std::string Output(size_t maxChunks = SIZE_MAX) {
    std::vector<uint8_t> bytes;
    while (maxChunks-- > 0 && session.output.WriteNext(bytes)) continue;
    return std::string(AsText(bytes));
  }

  std::vector<wire::Packet> Sent(size_t maxChunks = SIZE_MAX) {
    std::vector<wire::Packet> packets;
    joiner.Feed(Output(maxChunks));
    while (std::optional<wire::Packet> packet = joiner.Next()) packets.push_back(std::move(*packet));
    return packets;
  }

  // The packet's timestamp counts from the start of the connection.
  static MediaMessagePtr Message(const wire::Packet& packet) {
    return MediaMessage::Make(RtmpMessageType{packet.type}, AsBytes(packet.payload),
                              kStartMs + packet.timestamp, packet.streamId);
  }

  VirtualClock clock{kStartMs};
  RtmpSession session;
  std::vector<std::pair<int, uint32_t>> events;
  RtmpReader reader{session.output, [this](Rtmp::ControlEvent event, uint32_t id) {
                      events.emplace_back(static_cast<int>(event), id);
                    }};
  wire::ChunkJoiner joiner;
};

}  // namespace lirra
