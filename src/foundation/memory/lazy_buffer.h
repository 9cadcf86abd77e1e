// Bytes that read as zero, never move, and cost memory only where they have been written. A size that a file
// merely announces can therefore be taken at its word, and pointers into the buffer stay good while it fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace lirra {

class LazyBuffer {
 public:
  static constexpr uint64_t kMaxSize = uint64_t{1} << 32;

  // Fails if `size` is above kMaxSize or the system has no address space left.
  static std::optional<LazyBuffer> Create(uint64_t size);

  LazyBuffer() = default;
  LazyBuffer(LazyBuffer&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
  LazyBuffer& operator=(LazyBuffer&& other) noexcept {
    LazyBuffer taken(std::move(other));
    std::swap(bytes_, taken.bytes_);
    return *this;
  }
  ~LazyBuffer();

  std::span<uint8_t> Span() { return bytes_; }
  std::span<const uint8_t> Span() const { return bytes_; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

 private:
  std::span<uint8_t> bytes_;
};

}  // namespace lirra
