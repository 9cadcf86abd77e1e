#include "render/static_text/static_text_reader.h"

#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "render/static_text/font.h"

namespace lirra {
namespace {

// The bits of a record's first byte.
constexpr uint8_t kSetsX = 0x1;
constexpr uint8_t kSetsY = 0x2;
constexpr uint8_t kSetsColor = 0x4;
constexpr uint8_t kSetsFont = 0x8;

constexpr int kMaxFieldBits = 32;

}  // namespace

StaticTextReader::StaticTextReader(const CharacterRecord& text, int version)
    : text_(text),
      version_(version),
      stream_(text.body.Bytes()),
      textMatrix_(stream_.ReadMatrix()),
      indexBits_(stream_.ReadU8()),
      advanceBits_(stream_.ReadU8()) {}

bool StaticTextReader::NextRecord() {
  if (indexBits_ > kMaxFieldBits || advanceBits_ > kMaxFieldBits) return false;
  while (NextGlyph()) {
  }
  stream_.AlignBits();
  stream_.ResetBits();
  const uint8_t flags = stream_.ReadU8();
  if (flags == 0) return false;

  if (flags & kSetsFont) {
    const uint16_t id = stream_.ReadU16();
    const Movie* movie = text_.GetMovie();
    CharacterRecord* record = movie ? movie->FindCharacter(id) : nullptr;
    font_ = record && record->type == CharacterType::Font ? record : nullptr;
  }
  setsColor_ = (flags & kSetsColor) != 0;
  if (setsColor_) color_ = stream_.ReadColor(text_.tagCode == TagCode::StaticTextAlpha);
  if (flags & kSetsX) position_.x = stream_.ReadS16();
  if (flags & kSetsY) position_.y = stream_.ReadS16();
  if (flags & kSetsFont) height_ = stream_.ReadU16();
  glyphsLeft_ = stream_.ReadU8();
  return !stream_.Overran();
}

std::optional<GlyphEntry> StaticTextReader::NextGlyph() {
  if (glyphsLeft_ == 0) return std::nullopt;
  --glyphsLeft_;
  const GlyphEntry glyph{stream_.ReadUBits(indexBits_), stream_.ReadSBits(advanceBits_)};
  return stream_.Overran() ? std::nullopt : std::optional(glyph);
}

Matrix StaticTextReader::GlyphMatrix() const {
  const int units = font_ ? Font::UnitsPerEm(*font_) : 1;
  if (Matrix::UsesFloat(version_)) {
    const double scale = static_cast<double>(height_) / units;
    return Matrix::FromFloat(scale, 0, 0, scale, position_.x, position_.y);
  }
  const int32_t scale = Fixed::kOne / units * height_;
  return Matrix::FromFixed(scale, 0, 0, scale, position_.x, position_.y);
}

}  // namespace lirra
