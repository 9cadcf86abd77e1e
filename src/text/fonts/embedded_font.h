// The layout tables of a font character, read in place. A font whose tables do not lie within its tag has no
// glyphs here. Lengths are in font units. The record must outlive this view of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace lirra {

class CharacterRecord;
struct FontCharacter;

class EmbeddedFont {
 public:
  // Whether the record is a font that comes with metrics and advances.
  static bool CanLayOut(const CharacterRecord& record);

  // The record must be a font.
  explicit EmbeddedFont(const CharacterRecord& record);

  // Glyphs are sorted by their codes.
  std::optional<uint32_t> GlyphIndexForCode(char16_t code) const;
  int32_t Ascent() const { return LayoutWord(0); }
  int32_t Descent() const { return LayoutWord(1); }
  int32_t Advance(uint32_t glyph) const { return LayoutWord(kWordsBeforeAdvances + glyph); }
  int32_t Kerning(char16_t first, char16_t second) const;
  bool HasWholePixelAdvances() const;
  int32_t UnitsPerEm() const { return unitsPerEm_; }

 private:
  static constexpr size_t kWordsBeforeAdvances = 3;

  static uint16_t WordAt(std::span<const uint8_t> table, size_t index) {
    return 2 * index + 1 < table.size() ? static_cast<uint16_t>(table[2 * index] | table[2 * index + 1] << 8)
                                        : 0;
  }
  int32_t LayoutWord(size_t index) const { return WordAt(layout_, index); }

  const FontCharacter& font_;
  std::span<const uint8_t> codes_;
  std::span<const uint8_t> layout_;
  int glyphCount_ = 0;
  int32_t unitsPerEm_;
};

}  // namespace lirra
