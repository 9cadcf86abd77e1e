// What is known about an embedded font without looking at its glyph shapes. The character's body starts at
// the glyph offset table, and the offsets in that table count from there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/geometry/rect.h"
#include "player/movie/movie_buffer.h"
#include "player/movie/tag_code.h"

namespace lirra {

struct AntialiasTable;

// With its name, the key under which a text field finds a font.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool smallText = false;
};

struct FontFlags {
  bool bold = false;
  bool italic = false;
  bool wideCodes = false;
  bool wideOffsets = false;
  bool wholePixelAdvances = false;
  bool doubleByte = false;
  bool hasLayout = false;
};

// The first two alignment zones of a glyph, each a pair of 16-bit numbers.
struct GlyphZones {
  uint32_t first = 0;
  uint32_t second = 0;
  uint8_t mask = 0;
};

struct FontCharacter {
  static uint32_t KerningKey(uint16_t first, uint16_t second) { return uint32_t{first} << 16 | second; }

  std::string name;
  uint8_t language = 0;
  FontFlags flags;
  uint16_t glyphCount = 0;  // 0 in a plain Font tag, where the first glyph offset implies it.

  // File offsets that were checked to lie within the tag; 0 when the font has no such table.
  int32_t codeTable = 0;
  int32_t layout = 0;  // Ascent, descent and leading, then an advance for each glyph.

  // The first details tag that named the font, from its name-length byte on.
  BufferRef details;
  TagCode detailsCode = TagCode::End;
  uint8_t detailsFlags = 0;
  // A font of the first form whose glyphs have no edges, so that its details name a font of the system to
  // draw its texts in.
  bool namesSystemFont = false;

  std::vector<Rect> glyphBounds;  // May be shorter than the glyph count.
  std::unordered_map<uint32_t, int16_t> kerning;
  std::unordered_map<uint16_t, GlyphZones> zones;  // By character code.
  uint8_t thicknessHint = 1;

  // The advanced text renderer sets both when it first draws the font.
  uint32_t cacheId = 0;
  std::shared_ptr<const AntialiasTable> antialiasTable;
};

}  // namespace lirra
