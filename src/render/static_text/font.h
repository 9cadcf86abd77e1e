// Reads the glyph tables of a font character. Whatever lies outside the font's tags reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/geometry/rect.h"

namespace lirra {

class CharacterRecord;

// Each takes a record of type Font.
namespace Font {

int UnitsPerEm(const CharacterRecord& font);
int GlyphCount(const CharacterRecord& font);
// The records of the glyph's shape, from their index bits on.
std::span<const uint8_t> GlyphOutline(const CharacterRecord& font, uint32_t index);
// A font of the first form that leaves every glyph without edges is only a name for a font of the system.
bool LacksOutlines(const CharacterRecord& font);
// From the font's own code table.
std::optional<uint16_t> GlyphCode(const CharacterRecord& font, uint32_t index);
// From the ascent to the descent and as wide as the advance, in font units; nothing without a layout.
std::optional<Rect> GlyphBox(const CharacterRecord& font, uint32_t index);

}  // namespace Font
}  // namespace lirra
