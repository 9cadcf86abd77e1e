#include "movie_builder/writer.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace lirra::build {
namespace {

int32_t FixedPoint(double value, int fractionBits) {
  return static_cast<int32_t>(std::llround(std::ldexp(value, fractionBits)));
}

// Bitmap tags are written in the long form whatever their length, so that movies built here meet that form
// by default; the player reads either.
bool NeedsLongHeader(TagCode code) {
  return code == TagCode::BitmapJpeg || code == TagCode::BitmapZlib || code == TagCode::BitmapZlibAlpha ||
         code == TagCode::BitmapImage || code == TagCode::BitmapImageAlpha;
}

}  // namespace

cue::Actions Code::Compile(int version) const {
  if (const auto* source = std::get_if<cue::Source>(&content_)) return cue::Compile(*source, version);
  return std::get<cue::Actions>(content_);
}

Writer& Writer::U8(uint32_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  return Align();
}

Writer& Writer::Float(double value) { return U32(std::bit_cast<uint32_t>(static_cast<float>(value))); }
Writer& Writer::Fixed8(double value) { return U16(FixedPoint(value, 8)); }
Writer& Writer::Fixed16(double value) { return U32(FixedPoint(value, 16)); }

Writer& Writer::Chars(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return Align();
}

Writer& Writer::Append(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return Align();
}

Writer& Writer::Append(const Writer& other) {
  debugInfo_.Append(other.debugInfo_, Size());
  return Append(other.bytes_);
}

Writer& Writer::Bits(int count, uint32_t value) {
  while (count-- > 0) {
    if (freeBits_ == 0) {
      bytes_.push_back(0);
      freeBits_ = 8;
    }
    bytes_.back() |= (value >> count & 1) << --freeBits_;
  }
  return *this;
}

Writer& Writer::Flags(std::initializer_list<bool> flags) {
  for (bool flag : flags) Bit(flag);
  return *this;
}

Writer& Writer::SizedFields(std::initializer_list<int32_t> values) {
  const int width = SignedWidth(values);
  Bits(5, width);
  for (int32_t value : values) Bits(width, value);
  return *this;
}

Writer& Writer::Align() {
  freeBits_ = 0;
  return *this;
}

Writer& Writer::Put(const Box& box) {
  return Align().SizedFields({Twips(box.left), Twips(box.right), Twips(box.top), Twips(box.bottom)}).Align();
}

Writer& Writer::Put(const Matrix& matrix) {
  const bool scales = matrix.a != 1 || matrix.d != 1, rotates = matrix.b != 0 || matrix.c != 0;
  Align().Bit(scales);
  if (scales) SizedFields({FixedPoint(matrix.a, 16), FixedPoint(matrix.d, 16)});
  Bit(rotates);
  if (rotates) SizedFields({FixedPoint(matrix.b, 16), FixedPoint(matrix.c, 16)});
  return SizedFields({Twips(matrix.tx), Twips(matrix.ty)}).Align();
}

Writer& Writer::Put(const ColorTransform& transform, bool withAlpha) {
  constexpr int kWidth = 15;
  std::vector<double> scales = {transform.redScale, transform.greenScale, transform.blueScale};
  std::vector<int> offsets = {transform.redOffset, transform.greenOffset, transform.blueOffset};
  if (withAlpha) {
    scales.push_back(transform.alphaScale);
    offsets.push_back(transform.alphaOffset);
  }
  if (std::ranges::all_of(scales, [](double scale) { return scale == 1; })) scales.clear();
  if (std::ranges::all_of(offsets, [](int offset) { return offset == 0; })) offsets.clear();
  Align().Flags({!offsets.empty(), !scales.empty()}).Bits(4, kWidth);
  for (double scale : scales) Bits(kWidth, FixedPoint(scale, 8));
  for (int offset : offsets) Bits(kWidth, offset);
  return Align();
}

Writer& Writer::Script(const Code& code) {
  const cue::Actions actions = code.Compile(version_);
  debugInfo_.Append(actions.debugInfo, Size());
  return Append(actions.bytes);
}

Writer& Writer::Tag(TagCode code, const Writer& body) {
  const bool isLong = body.Size() >= kTagLongForm || NeedsLongHeader(code);
  U16(static_cast<uint32_t>(code) << kTagCodeShift | (isLong ? kTagLongForm : body.Size()));
  if (isLong) U32(body.Size());
  return Append(body);
}

int SignedWidth(std::initializer_list<int32_t> values) {
  int width = 0;
  for (int32_t value : values) {
    if (value != 0) width = std::max<int>(width, std::bit_width<uint32_t>(value < 0 ? ~value : value) + 1);
  }
  return width;
}

Bytes Deflate(std::span<const uint8_t> bytes) {
  uLongf size = compressBound(bytes.size());
  Bytes packed(size);
  compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_BEST_COMPRESSION);
  packed.resize(size);
  return packed;
}

}  // namespace lirra::build
