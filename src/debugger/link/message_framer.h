// Cuts the bytes that a debugger sends into messages, wherever the reads happen to end. Each message is a
// 32-bit payload length, a 32-bit type and the payload.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lirra {

struct DebugMessage {
  uint32_t type = 0;
  std::vector<uint8_t> payload;
};

class MessageFramer {
 public:
  static constexpr uint32_t kMaxPayload = 16 << 20;

  // False from the first oversized message on: nothing after it can be found again.
  bool Feed(std::span<const uint8_t> bytes, const std::function<void(DebugMessage)>& deliver);

 private:
  std::vector<uint8_t> unread_;
  bool failed_ = false;
};

}  // namespace lirra
