// Builds the big-endian bytes of a message or file. A write that finds no memory, or does not fit its length
// field, sets an error that stays, so a caller writes on and asks Ok() once. ByteReader reads them back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/bytes/byte_reader.h"
#include "foundation/memory/buffer.h"

namespace lirra {

class AmfBuffer {
 public:
  bool Ok() const { return !failed_; }
  void Fail() { failed_ = true; }
  std::span<const uint8_t> Bytes() const { return bytes_.Span(); }
  size_t Size() const { return bytes_.size(); }

  void WriteBytes(std::span<const uint8_t> bytes) { failed_ = failed_ || !bytes_.Append(bytes); }
  void WriteU8(uint8_t value) { Write(value); }
  void WriteU16(uint16_t value) { Write(__builtin_bswap16(value)); }
  void WriteU32(uint32_t value) { Write(__builtin_bswap32(value)); }
  void WriteDouble(double value) { Write(__builtin_bswap64(std::bit_cast<uint64_t>(value))); }
  // In 16 bits.
  void WriteCount(size_t count) { count <= UINT16_MAX ? WriteU16(static_cast<uint16_t>(count)) : Fail(); }
  // After its length, of 16 and of 32 bits.
  void WriteString(std::string_view text);
  void WriteLongString(std::string_view text);

  // Leaves room for the 32-bit length of whatever is written until EndBlock is given the result.
  [[nodiscard]] size_t BeginBlock();
  void EndBlock(size_t start);
  // A block under the long form of a tag header.
  [[nodiscard]] size_t BeginTag(int code);

 private:
  template <typename T>
  void Write(T value) {
    WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
  }

  ByteBuffer bytes_;
  bool failed_ = false;
};

namespace Amf {

struct TagHeader {
  int code = 0;
  uint32_t length = 0;
};

inline std::string_view ReadString(ByteReader& bytes) { return bytes.ReadText(bytes.ReadU16Be()); }
inline std::string_view ReadLongString(ByteReader& bytes) { return bytes.ReadText(bytes.ReadU32Be()); }
// In either form.
std::optional<TagHeader> ReadTagHeader(ByteReader& bytes);

}  // namespace Amf
}  // namespace lirra
