#include "stream/rtmp/amf_buffer.h"

#include <cstring>

namespace lirra {
namespace {

constexpr int kTagLengthBits = 6;
constexpr uint16_t kLongTagLength = (1 << kTagLengthBits) - 1;

}  // namespace

void AmfBuffer::WriteString(std::string_view text) {
  WriteCount(text.size());
  WriteBytes(AsBytes(text));
}

void AmfBuffer::WriteLongString(std::string_view text) {
  const size_t start = BeginBlock();
  WriteBytes(AsBytes(text));
  EndBlock(start);
}

size_t AmfBuffer::BeginBlock() {
  WriteU32(0);
  return Size();
}

void AmfBuffer::EndBlock(size_t start) {
  if (failed_) return;
  const uint32_t length = __builtin_bswap32(static_cast<uint32_t>(Size() - start));
  std::memcpy(&bytes_[start - sizeof length], &length, sizeof length);
}

size_t AmfBuffer::BeginTag(int code) {
  WriteU16(static_cast<uint16_t>(code << kTagLengthBits | kLongTagLength));
  return BeginBlock();
}

std::optional<Amf::TagHeader> Amf::ReadTagHeader(ByteReader& bytes) {
  const uint16_t word = bytes.ReadU16Be();
  TagHeader header{word >> kTagLengthBits, static_cast<uint32_t>(word & kLongTagLength)};
  if (header.length == kLongTagLength) header.length = bytes.ReadU32Be();
  if (!bytes.Ok()) return std::nullopt;
  return header;
}

}  // namespace lirra
