#include "player/loading/collected_bytes.h"

#include <algorithm>

namespace lirra {
namespace {

// Without an announced size, room grows by doubling from this much.
constexpr uint64_t kFirstRoom = 64 * 1024;

}  // namespace

bool CollectedBytes::Append(std::span<const uint8_t> bytes, int64_t expectedTotal, uint64_t limit) {
  const uint64_t needed = size_ + bytes.size();
  limit = std::min(limit, LazyBuffer::kMaxSize);
  if (needed > limit) return false;
  if (needed > storage_.size()) {
    uint64_t room = std::max({needed, kFirstRoom, 2 * uint64_t{storage_.size()}});
    if (expectedTotal > 0 && static_cast<uint64_t>(expectedTotal) >= needed) {
      room = std::max(needed, static_cast<uint64_t>(expectedTotal));
    }
    auto grown = LazyBuffer::Create(std::min(room, limit));
    if (!grown) return false;
    std::copy_n(data(), size_, grown->data());
    storage_ = std::move(*grown);
  }
  std::copy(bytes.begin(), bytes.end(), storage_.data() + size_);
  size_ = needed;
  return true;
}

}  // namespace lirra
