// One glyph of an embedded font, as the advanced renderer reads it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "text/glyphs/glyph_outline.h"

namespace lirra {

class CharacterRecord;

struct FontGlyph {
  // Differs between any two glyphs that may look different, whichever movies their fonts came from.
  using Identity = std::array<uint32_t, 4>;

  Identity Identify() const;
  // With its alignment zones. Records that are cut short give what came before them.
  GlyphOutline ExtractOutline() const;

  std::shared_ptr<CharacterRecord> font;
  uint16_t code;
  uint32_t index;
};

}  // namespace lirra
