#include "debugger/link/message_framer.h"

#include "foundation/bytes/byte_reader.h"

namespace lirra {

bool MessageFramer::Feed(std::span<const uint8_t> bytes, const std::function<void(DebugMessage)>& deliver) {
  if (failed_) return false;
  unread_.insert(unread_.end(), bytes.begin(), bytes.end());
  size_t consumed = 0;
  for (ByteReader reader(unread_);; consumed = reader.Position()) {
    const uint32_t length = reader.ReadU32();
    const uint32_t type = reader.ReadU32();
    const std::span<const uint8_t> payload = reader.ReadBytes(length);
    failed_ = length > kMaxPayload;
    if (failed_ || !reader.Ok()) break;
    deliver({type, {payload.begin(), payload.end()}});
  }
  unread_.erase(unread_.begin(), unread_.begin() + consumed);
  return !failed_;
}

}  // namespace lirra
