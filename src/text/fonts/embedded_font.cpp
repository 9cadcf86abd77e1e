#include "text/fonts/embedded_font.h"

#include <algorithm>

#include "player/movie/character_record.h"
#include "render/static_text/font.h"

namespace lirra {

bool EmbeddedFont::CanLayOut(const CharacterRecord& record) {
  const auto* font = record.As<FontCharacter>();
  return font && font->flags.hasLayout;
}

EmbeddedFont::EmbeddedFont(const CharacterRecord& record)
    : font_(*record.As<FontCharacter>()), unitsPerEm_(Font::UnitsPerEm(record)) {
  if (!font_.flags.hasLayout) return;
  codes_ = record.body.From(font_.codeTable).Bytes();
  layout_ = record.body.From(font_.layout).Bytes();
  glyphCount_ =
      static_cast<int>(std::min<size_t>(font_.glyphCount, codes_.size() / (font_.flags.wideCodes ? 2 : 1)));
}

// The steps of the bisection decide which glyph a table that is not sorted gives.
std::optional<uint32_t> EmbeddedFont::GlyphIndexForCode(char16_t code) const {
  for (int low = 0, high = glyphCount_ - 1; low <= high;) {
    const int middle = (low + high) / 2;
    const char16_t found = font_.flags.wideCodes ? WordAt(codes_, middle) : codes_[middle];
    if (code == found) return middle;
    if (code < found) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return std::nullopt;
}

int32_t EmbeddedFont::Kerning(char16_t first, char16_t second) const {
  const auto pair = font_.kerning.find(FontCharacter::KerningKey(first, second));
  return pair == font_.kerning.end() ? 0 : pair->second;
}

bool EmbeddedFont::HasWholePixelAdvances() const { return font_.flags.wholePixelAdvances; }

}  // namespace lirra
