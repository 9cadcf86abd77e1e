#include "render/static_text/font.h"

#include "player/movie/character_record.h"
#include "player/movie/movie_stream.h"

namespace lirra {
namespace {

const FontCharacter& FontDataOf(const CharacterRecord& font) { return *font.As<FontCharacter>(); }

bool HasGlyph(const CharacterRecord& font, uint32_t index) {
  return index < static_cast<uint32_t>(Font::GlyphCount(font));
}

}  // namespace

int Font::UnitsPerEm(const CharacterRecord& font) {
  constexpr int kUnits = 1024;
  return font.tagCode == TagCode::Font75 ? kUnits * kTwipsPerPixel : kUnits;
}

int Font::GlyphCount(const CharacterRecord& font) {
  if (font.tagCode != TagCode::Font) return FontDataOf(font).glyphCount;
  // The first glyph follows the offset table.
  return MovieStream(font.body.Bytes()).ReadU16() / 2;
}

std::span<const uint8_t> Font::GlyphOutline(const CharacterRecord& font, uint32_t index) {
  if (!HasGlyph(font, index)) return {};
  const std::span<const uint8_t> body = font.body.Bytes();
  const bool wide = FontDataOf(font).flags.wideOffsets;
  MovieStream table(body, static_cast<int32_t>(index) * (wide ? 4 : 2));
  const uint32_t offset = wide ? table.ReadU32() : table.ReadU16();
  return table.Overran() || offset > body.size() ? body.last(0) : body.subspan(offset);
}

bool Font::LacksOutlines(const CharacterRecord& font) {
  if (font.tagCode != TagCode::Font) return false;
  for (int index = 0; index < GlyphCount(font); ++index) {
    // After the widths of the style indexes comes the first record, whose six top bits are all clear when it
    // is the record that ends the shape.
    const std::span<const uint8_t> outline = GlyphOutline(font, index);
    constexpr uint8_t kRecordKindAndFlags = 0xFC;
    if (outline.size() >= 2 && (outline[1] & kRecordKindAndFlags) != 0) return false;
  }
  return true;
}

std::optional<uint16_t> Font::GlyphCode(const CharacterRecord& font, uint32_t index) {
  const FontCharacter& data = FontDataOf(font);
  if (data.codeTable == 0 || !HasGlyph(font, index)) return std::nullopt;
  MovieStream table(font.body.From(data.codeTable));
  table.Skip(index * (data.flags.wideCodes ? 2 : 1));
  return data.flags.wideCodes ? table.ReadU16() : table.ReadU8();
}

std::optional<Rect> Font::GlyphBox(const CharacterRecord& font, uint32_t index) {
  const FontCharacter& data = FontDataOf(font);
  if (data.layout == 0 || !HasGlyph(font, index)) return std::nullopt;
  MovieStream layout(font.body.From(data.layout));
  const int ascent = layout.ReadS16();
  const int descent = layout.ReadS16();
  layout.Skip(sizeof(int16_t) * (1 + index));  // The leading, and the advances before this one.
  return Rect::FromCoords(0, -ascent, layout.ReadS16(), descent);
}

}  // namespace lirra
