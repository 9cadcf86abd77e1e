#include "player/loading/movie_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "foundation/geometry/rect.h"
#include "player/movie/file_header.h"

namespace lirra {
namespace {

constexpr uint16_t kWrapperFrameRate = 12 << 8;
constexpr int kMinRectBits = 15;
// An edge record gives the width of its delta, less two, in four bits.
constexpr int32_t kMaxEdgeDelta = 0xFFFF;

}  // namespace

int SignedBitCount(int32_t value) {
  return std::bit_width(static_cast<uint32_t>(std::abs(int64_t{value}))) + 1;
}

void MovieWriter::WriteHeader(int hostVersion, const Rect& frame, uint16_t frameCount) {
  WriteBytes(FileHeader::kPlainSignature);
  WriteU8(static_cast<uint8_t>(std::clamp(hostVersion, 6, 8)));
  WriteU32(0);
  WriteRect(frame);
  frameRateOffset_ = bytes_.size();
  WriteU16(kWrapperFrameRate);
  WriteU16(frameCount);
}

void MovieWriter::PatchFrameRate(uint8_t framesPerSecond) {
  if (!failed_) bytes_[frameRateOffset_ + 1] = framesPerSecond;
}

void MovieWriter::PatchFileLength() {
  PatchU32(FileHeader::kLengthOffset, static_cast<uint32_t>(bytes_.size()));
}

void MovieWriter::WriteU16(uint16_t value) {
  WriteU8(static_cast<uint8_t>(value));
  WriteU8(static_cast<uint8_t>(value >> 8));
}

void MovieWriter::WriteU32(uint32_t value) {
  WriteU16(static_cast<uint16_t>(value));
  WriteU16(static_cast<uint16_t>(value >> 16));
}

void MovieWriter::WriteBytes(std::span<const uint8_t> bytes) { failed_ = failed_ || !bytes_.Append(bytes); }

void MovieWriter::WriteBits(uint32_t value, int count) {
  while (count-- > 0) {
    pendingByte_ = static_cast<uint8_t>(pendingByte_ << 1 | (value >> count & 1));
    if (++pendingBits_ < 8) continue;
    WriteU8(pendingByte_);
    pendingBits_ = 0;
  }
}

void MovieWriter::FlushBits() { WriteBits(0, (8 - pendingBits_) % 8); }

void MovieWriter::WriteRect(const Rect& rect) {
  const int32_t fields[] = {rect.xmin, rect.xmax, rect.ymin, rect.ymax};
  int bits = kMinRectBits;
  for (const int32_t field : fields) bits = std::max(bits, SignedBitCount(field));
  WriteBits(bits, 5);
  for (const int32_t field : fields) WriteBits(field, bits);
  FlushBits();
}

void MovieWriter::WriteStraightEdge(int32_t delta, bool vertical) {
  while (delta != 0) {
    const int32_t step = std::clamp(delta, -kMaxEdgeDelta, kMaxEdgeDelta);
    const int bits = SignedBitCount(step);
    WriteBits(0b11, 2);  // An edge, and a straight one.
    WriteBits(bits - 2, 4);
    WriteBits(0, 1);  // Along one axis.
    WriteBits(vertical, 1);
    WriteBits(step, bits);
    delta -= step;
  }
}

void MovieWriter::WriteShortTagHeader(TagCode code, int length) {
  WriteU16(static_cast<uint16_t>(static_cast<int>(code) << kTagCodeShift | length));
}

void MovieWriter::BeginTag(TagCode code) {
  WriteShortTagHeader(code, kTagLongForm);
  WriteU32(0);
  tagBodyOffset_ = bytes_.size();
}

void MovieWriter::EndTag() {
  PatchU32(tagBodyOffset_ - sizeof(uint32_t), static_cast<uint32_t>(bytes_.size() - tagBodyOffset_));
}

void MovieWriter::PatchU32(size_t offset, uint32_t value) {
  if (!failed_) std::memcpy(&bytes_[offset], &value, sizeof value);
}

}  // namespace lirra
