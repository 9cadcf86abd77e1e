#include "player/movie/movie_stream.h"

#include <bit>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"
#include "render/raster/color_transform.h"
#include "sound/sound_start.h"

namespace lirra {
namespace {

static_assert(std::endian::native == std::endian::little, "Integers are copied from the file as they are.");

// Rectangles and matrices announce the width of their fields in so many bits.
constexpr int kFieldSizeBits = 5;
constexpr int kColorFieldSizeBits = 4;

enum SoundStartBit { kHasInPoint, kHasOutPoint, kHasLoops, kHasEnvelope, kNoMultiple, kStopSound };

}  // namespace

std::span<const uint8_t> MovieStream::ReadBytes(int64_t maximum) {
  const int64_t count = std::min<int64_t>(maximum, TagBytesLeft());
  if (count <= 0 || !Holds(count)) return {};
  const std::span<const uint8_t> bytes(data_ + position_, count);
  position_ += static_cast<int32_t>(count);
  return bytes;
}

std::optional<std::string_view> MovieStream::ReadStringBefore(int32_t end) {
  if (position_ < 0) return std::nullopt;
  if (position_ < end) {
    const std::string_view rest(reinterpret_cast<const char*>(data_ + position_), end - position_);
    if (const size_t length = rest.find('\0'); length != std::string_view::npos) {
      position_ += static_cast<int32_t>(length) + 1;
      return rest.substr(0, length);
    }
  }
  position_ = std::max(position_, end);
  Skip(1);
  return std::nullopt;
}

Rect MovieStream::ReadRect() {
  ResetBits();
  const int bits = ReadUBits(kFieldSizeBits);
  Rect rect;
  rect.xmin = ReadSBits(bits);
  rect.xmax = ReadSBits(bits);
  rect.ymin = ReadSBits(bits);
  rect.ymax = ReadSBits(bits);
  AlignBits();
  return rect;
}

Matrix MovieStream::ReadMatrix() {
  const auto readPair = [this] {
    const int bits = ReadUBits(kFieldSizeBits);
    const int32_t first = ReadSBits(bits);
    return std::pair(first, ReadSBits(bits));
  };
  ResetBits();
  const auto [a, d] = ReadBit() ? readPair() : std::pair(Fixed::kOne, Fixed::kOne);
  const auto [b, c] = ReadBit() ? readPair() : std::pair(0, 0);
  const auto [tx, ty] = readPair();
  AlignBits();
  return Matrix::FromFixed(a, b, c, d, tx, ty);
}

ColorTransform MovieStream::ReadColorTransform(bool withAlpha) {
  ResetBits();
  const bool hasAddends = ReadBit();
  const bool hasMultipliers = ReadBit();
  const int bits = ReadUBits(kColorFieldSizeBits);
  ColorTransform transform;
  const auto readTerms = [&](int16_t ColorTransform::Channel::*term) {
    transform.red.*term = static_cast<int16_t>(ReadSBits(bits));
    transform.green.*term = static_cast<int16_t>(ReadSBits(bits));
    transform.blue.*term = static_cast<int16_t>(ReadSBits(bits));
    if (withAlpha) transform.alpha.*term = static_cast<int16_t>(ReadSBits(bits));
  };
  if (hasMultipliers) readTerms(&ColorTransform::Channel::multiplier);
  if (hasAddends) readTerms(&ColorTransform::Channel::addend);
  AlignBits();
  return transform;
}

SoundStart MovieStream::ReadSoundInfo() {
  const uint8_t flags = ReadU8();
  const auto has = [flags](SoundStartBit bit) { return (flags >> bit & 1) != 0; };
  SoundStart start;
  start.noMultiple = has(kNoMultiple);
  start.stop = has(kStopSound);
  if (has(kHasInPoint)) start.inPoint = static_cast<int32_t>(ReadU32());
  if (has(kHasOutPoint)) start.outPoint = static_cast<int32_t>(ReadU32());
  if (has(kHasLoops)) start.loops = ReadU16();
  const int pointCount = has(kHasEnvelope) ? ReadU8() : 0;
  for (int i = 0; i < pointCount; ++i) {
    const SoundEnvelope::Point point{.position = ReadU32(), .left = ReadU16(), .right = ReadU16()};
    if (i < SoundEnvelope::kMaxPoints) start.envelope.points[start.envelope.count++] = point;
  }
  return start;
}

TagCode MovieStream::ReadTagHeader(int32_t available) {
  if (position_ < 0) return TagCode::Corrupt;
  available = std::min(available, limit_);
  const auto incomplete = [this] {
    position_ = tagStart_;
    return TagCode::Incomplete;
  };
  tagStart_ = position_;
  const uint16_t word = ReadU16();
  const int32_t length = (word & kTagLongForm) == kTagLongForm ? ReadU32() : word & kTagLongForm;
  if (position_ > available) return incomplete();
  if (length < 0) return TagCode::Corrupt;
  if (length > available - position_) return incomplete();
  tagEnd_ = position_ + length;
  return static_cast<TagCode>(word >> kTagCodeShift);
}

}  // namespace lirra
