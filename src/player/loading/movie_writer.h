// Writes the small movies into which loaded images and sounds are wrapped: little-endian integers, bit fields
// and tags. A write that finds no memory is remembered, and spoils the whole result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/memory/buffer.h"
#include "player/movie/tag_code.h"

namespace lirra {

struct Rect;

class MovieWriter {
 public:
  // A plain movie at 12 frames a second. The file length stays 0 until PatchFileLength.
  void WriteHeader(int hostVersion, const Rect& frame, uint16_t frameCount);
  void PatchFrameRate(uint8_t framesPerSecond);
  void PatchFileLength();

  void WriteU8(uint8_t value) { WriteBytes({&value, 1}); }
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteBytes(std::span<const uint8_t> bytes);

  // The low `count` bits of the value, most significant first.
  void WriteBits(uint32_t value, int count);
  void FlushBits();
  void WriteRect(const Rect& rect);
  // One edge record, or several when the distance is too long for one.
  void WriteStraightEdge(int32_t delta, bool vertical);

  void WriteShortTagHeader(TagCode code, int length);
  // For a tag whose length is known only at its end.
  void BeginTag(TagCode code);
  void EndTag();

  bool Failed() const { return failed_; }
  std::span<const uint8_t> Bytes() const { return bytes_.Span(); }

 private:
  void PatchU32(size_t offset, uint32_t value);

  ByteBuffer bytes_;
  size_t frameRateOffset_ = 0;
  size_t tagBodyOffset_ = 0;
  uint8_t pendingByte_ = 0;
  int pendingBits_ = 0;
  bool failed_ = false;
};

// The bits that a field needs to hold the value with its sign.
int SignedBitCount(int32_t value);

}  // namespace lirra
