// Writes bit fields, most significant bit first, into a buffer of fixed size. The last three bytes of the
// buffer are never written, so that a reader looking 24 bits ahead of a picture's end stays inside it. What
// does not fit is dropped, and Ok() turns false for good.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lirra::H263 {

class BitWriter {
 public:
  static constexpr size_t kReservedBytes = 3;

  explicit BitWriter(std::span<uint8_t> buffer)
      : buffer_(buffer.first(buffer.size() - std::min(buffer.size(), kReservedBytes))) {}

  bool Ok() const { return position_ <= 8 * std::ssize(buffer_); }
  int64_t BitPosition() const { return position_; }

  // The low `count` bits, at most 24.
  void Write(int value, int count) {
    pending_ = pending_ << count | (static_cast<uint32_t>(value) & ((1u << count) - 1));
    int64_t index = position_ / 8;
    for (position_ += count; index < position_ / 8 && index < std::ssize(buffer_); ++index) {
      buffer_[index] = static_cast<uint8_t>(pending_ >> (position_ - 8 * index - 8));
    }
  }
  void PadToByte() { Write(0, static_cast<int>(-position_ & 7)); }

 private:
  std::span<uint8_t> buffer_;
  int64_t position_ = 0;
  uint32_t pending_ = 0;
};

}  // namespace lirra::H263
