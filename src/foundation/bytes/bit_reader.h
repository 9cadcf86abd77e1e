// Reads bit fields from bytes that came from outside. Past the end it yields zeros and Ok() turns false for
// good, so a decoder needs no test in its inner loop. The only state is a bit position; each read is one
// unaligned 64-bit load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace lirra {

enum class BitOrder { MostSignificantFirst, LeastSignificantFirst };

template <BitOrder kOrder>
class BasicBitReader {
 public:
  BasicBitReader() = default;
  explicit BasicBitReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  bool Ok() const { return position_ <= size_ * 8; }
  // For errors that the decoder itself finds.
  void Fail() { position_ = size_ * 8 + 1; }

  size_t BitPosition() const { return position_; }
  size_t BitsRemaining() const { return Ok() ? size_ * 8 - position_ : 0; }
  // Counting a byte that has been begun.
  size_t BytesConsumed() const { return Ok() ? (position_ + 7) / 8 : size_; }

  // Counts are 0 to 32. Peeking past the end is no error.
  uint32_t PeekBits(int count) const {
    const uint64_t window = LoadWindow();
    const size_t used = position_ % 8;
    if constexpr (kOrder == BitOrder::MostSignificantFirst) {
      // In two shifts, so that a count of 0 is defined.
      return static_cast<uint32_t>(((__builtin_bswap64(window) << used) >> 32) >> (32 - count));
    } else {
      return static_cast<uint32_t>((window >> used) & ((uint64_t{1} << count) - 1));
    }
  }
  void SkipBits(uint32_t count) { position_ += count; }
  void AlignToByte() { position_ = (position_ + 7) / 8 * 8; }

  uint32_t ReadUBits(int count) {
    const uint32_t value = PeekBits(count);
    SkipBits(static_cast<uint32_t>(count));
    return value;
  }
  int32_t ReadSBits(int count) {
    if (count == 0) return 0;
    return static_cast<int32_t>(ReadUBits(count) << (32 - count)) >> (32 - count);
  }
  bool ReadBit() { return ReadUBits(1) != 0; }

 private:
  uint64_t LoadWindow() const {
    const size_t index = position_ / 8;
    if (index + sizeof(uint64_t) > size_) [[unlikely]] {
      uint64_t tail = 0;
      for (size_t i = index; i < size_; ++i) tail |= uint64_t{data_[i]} << (8 * (i - index));
      return tail;
    }
    uint64_t window;
    std::memcpy(&window, data_ + index, sizeof window);
    return window;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

using BitReader = BasicBitReader<BitOrder::MostSignificantFirst>;
using LsbBitReader = BasicBitReader<BitOrder::LeastSignificantFirst>;

}  // namespace lirra
