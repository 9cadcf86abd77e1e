// The one reader of movie bytes: little-endian integers, strings, bit-packed records and tag headers. It is
// a plain value that owns nothing, so whoever makes one also holds the BufferRef that it reads.
//
// No read touches a byte at or beyond the limit. Such a read gives zero or an empty text and still moves the
// position, so that a loop over a tag always ends. Reading on past the end of a tag is allowed, because
// content relies on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/geometry/color.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/tag_code.h"

namespace lirra {

struct ColorTransform;
struct Matrix;
struct Rect;
struct SoundStart;

class MovieStream {
 public:
  MovieStream() = default;
  explicit MovieStream(std::span<const uint8_t> bytes, int32_t position = 0)
      : data_(bytes.data()),
        limit_(static_cast<int32_t>(bytes.size())),
        position_(position),
        tagEnd_(limit_) {}
  // Starts at the front of `body`, which counts as the current tag. Positions are file offsets, and the
  // limit is the part of the file that has arrived.
  explicit MovieStream(const BufferRef& body)
      : MovieStream(body.buffer ? body.buffer->Bytes() : std::span<const uint8_t>(), body.offset) {
    tagEnd_ = std::min(body.end, limit_);
  }

  int32_t Position() const { return position_; }
  void Seek(int32_t position) { position_ = position; }
  void Skip(int64_t count) {
    position_ = static_cast<int32_t>(std::clamp<int64_t>(position_ + count, -1, kFarEnd));
  }
  int32_t Limit() const { return limit_; }
  // Whether a byte or bit that was consumed lay beyond the limit.
  bool Overran() const { return position_ < 0 || position_ - bitCount_ / 8 > limit_; }

  uint8_t ReadU8() { return ReadLittleEndian<uint8_t>(); }
  uint16_t ReadU16() { return ReadLittleEndian<uint16_t>(); }
  int16_t ReadS16() { return ReadLittleEndian<int16_t>(); }
  uint32_t ReadU32() { return ReadLittleEndian<uint32_t>(); }
  // At most `maximum` bytes of the current tag.
  std::span<const uint8_t> ReadBytes(int64_t maximum);
  // The text up to the next NUL, or an empty one when no NUL comes before the limit.
  std::string_view ReadString() { return ReadStringBefore(limit_).value_or(std::string_view()); }
  // Nothing when the text does not end within the current tag.
  std::optional<std::string_view> ReadStringInTag() { return ReadStringBefore(tagEnd_); }

  // Bit fields are read most significant bit first. A record starts with ResetBits and ends with AlignBits.
  void ResetBits() { bitBuffer_ = bitCount_ = 0; }
  uint32_t ReadUBits(int count) {
    if (count <= 0) return 0;
    if (bitCount_ < count) Refill();
    const auto value = static_cast<uint32_t>(bitBuffer_ >> (64 - count));
    bitBuffer_ <<= count;
    bitCount_ -= count;
    return value;
  }
  int32_t ReadSBits(int count) {
    if (count <= 0) return 0;
    return static_cast<int32_t>(ReadUBits(count) << (32 - count)) >> (32 - count);
  }
  bool ReadBit() { return ReadUBits(1) != 0; }
  // Gives back the whole bytes that were loaded but not consumed.
  void AlignBits() {
    position_ -= bitCount_ / 8;
    bitCount_ %= 8;
    bitBuffer_ &= ~(~uint64_t{0} >> bitCount_);
  }

  Rect ReadRect();
  Matrix ReadMatrix();
  ColorTransform ReadColorTransform(bool withAlpha);
  Rgba8 ReadColor(bool withAlpha) { return {ReadU8(), ReadU8(), ReadU8(), withAlpha ? ReadU8() : kOpaque}; }
  Rgba16 ReadColor16(bool withAlpha) { return ReadColor(withAlpha).ToRgba16(); }
  SoundStart ReadSoundInfo();

  // Reads the header of a tag that ends at or before `available`. A tag that has not arrived whole is
  // Incomplete and leaves the position alone, so that the call can be repeated.
  TagCode ReadTagHeader(int32_t available);
  TagCode ReadTagHeader() { return ReadTagHeader(limit_); }
  int32_t TagStart() const { return tagStart_; }
  int32_t TagEnd() const { return tagEnd_; }
  // Negative once the reads have crossed the end of the tag.
  int32_t TagBytesLeft() const { return tagEnd_ - position_; }
  void SkipToTagEnd() { position_ = tagEnd_; }

 private:
  // Beyond every buffer, and far enough from the largest integer that reading on cannot wrap.
  static constexpr int32_t kFarEnd = MovieBuffer::kMaxCapacity + 1;

  static constexpr uint8_t kOpaque = 255;

  bool Holds(int64_t count) const { return static_cast<uint32_t>(position_) + count <= limit_; }

  std::optional<std::string_view> ReadStringBefore(int32_t end);

  template <class T>
  T ReadLittleEndian() {
    T value = 0;
    if (Holds(sizeof value)) [[likely]]
      std::memcpy(&value, data_ + position_, sizeof value);
    if (position_ >= 0) position_ += sizeof value;
    return value;
  }

  void Refill() {
    uint32_t word = 0;
    if (Holds(sizeof word)) [[likely]] {
      word = __builtin_bswap32(ReadU32());
    } else {
      for (size_t i = 0; i < sizeof word; ++i) word = word << 8 | ReadU8();
    }
    bitBuffer_ |= uint64_t{word} << (32 - bitCount_);
    bitCount_ += 32;
  }

  const uint8_t* data_ = nullptr;
  int32_t limit_ = 0;
  int32_t position_ = 0;
  uint64_t bitBuffer_ = 0;  // Left-aligned, and zero below the valid bits.
  int32_t bitCount_ = 0;
  int32_t tagStart_ = 0;
  int32_t tagEnd_ = 0;
};

}  // namespace lirra
