// The bytes that a socket has yet to send, in a ring that doubles when it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lirra {

class SendRing {
 public:
  static constexpr size_t kMaxSize = 64 << 20;

  bool IsEmpty() const { return size_ == 0; }
  // Takes all of the bytes or, beyond kMaxSize, none.
  bool Append(std::span<const uint8_t> bytes);
  // The oldest bytes, as far as they lie in one piece.
  std::span<const uint8_t> Front() const;
  void Consume(size_t count);

 private:
  static constexpr size_t kFirstCapacity = 8192;

  void Grow(size_t needed);

  std::vector<uint8_t> data_ = std::vector<uint8_t>(kFirstCapacity);
  size_t start_ = 0;
  size_t size_ = 0;
};

}  // namespace lirra
