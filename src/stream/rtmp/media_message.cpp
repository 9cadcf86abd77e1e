#include "stream/rtmp/media_message.h"

namespace lirra {

MediaMessagePtr MediaMessage::Make(RtmpMessageType type, std::span<const uint8_t> payload, uint32_t timestamp,
                                   uint32_t streamId) {
  auto message = std::make_unique<MediaMessage>(type, timestamp, streamId);
  if (!message->Append(payload)) return nullptr;
  return message;
}

}  // namespace lirra
