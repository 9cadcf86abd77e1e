// Reads bytes that came from outside. It cannot leave its span: a read that would do so yields zeros or
// nothing, moves to the end and sets an error that stays, so a parser reads on and asks Ok() once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace lirra {

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  bool Ok() const { return !failed_; }
  // For errors that the parser itself finds.
  void Fail() {
    failed_ = true;
    position_ = size_;
  }

  size_t Position() const { return position_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ == size_; }
  std::span<const uint8_t> Rest() const { return {data_ + position_, Remaining()}; }

  void Seek(size_t position) { position <= size_ ? void(position_ = position) : Fail(); }
  void Skip(size_t count) { count <= Remaining() ? void(position_ += count) : Fail(); }

  // 0 at the end, without an error.
  uint8_t PeekU8() const { return AtEnd() ? 0 : data_[position_]; }
  uint8_t ReadU8() { return Read<uint8_t>(); }

  // Little-endian.
  uint16_t ReadU16() { return Read<uint16_t>(); }
  uint32_t ReadU32() { return Read<uint32_t>(); }
  uint64_t ReadU64() { return Read<uint64_t>(); }
  int16_t ReadS16() { return Read<int16_t>(); }
  int32_t ReadS32() { return Read<int32_t>(); }
  float ReadFloat() { return Read<float>(); }
  double ReadDouble() { return Read<double>(); }

  // Big-endian.
  uint16_t ReadU16Be() { return __builtin_bswap16(ReadU16()); }
  uint32_t ReadU24Be() { return __builtin_bswap32(Read<uint32_t, 3>()) >> 8; }
  uint32_t ReadU32Be() { return __builtin_bswap32(ReadU32()); }
  int32_t ReadS32Be() { return static_cast<int32_t>(ReadU32Be()); }
  double ReadDoubleBe() { return std::bit_cast<double>(__builtin_bswap64(ReadU64())); }

  // These three return views into the reader's bytes.
  std::span<const uint8_t> ReadBytes(size_t count) {
    const size_t start = position_;
    const bool fits = count <= Remaining();
    Skip(count);
    return {data_ + start, fits ? count : 0};
  }
  std::string_view ReadText(size_t length) { return AsText(ReadBytes(length)); }
  // Up to a terminator, which is consumed but not returned.
  std::string_view ReadCString() {
    const std::string_view text = ReadText(AsText(Rest()).find('\0'));
    Skip(1);
    return text;
  }

 private:
  static_assert(std::endian::native == std::endian::little);

  template <typename T, size_t kBytes = sizeof(T)>
  T Read() {
    T value{};
    if (Remaining() >= kBytes) [[likely]] {
      std::memcpy(&value, data_ + position_, kBytes);
      position_ += kBytes;
    } else {
      Fail();
    }
    return value;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace lirra
