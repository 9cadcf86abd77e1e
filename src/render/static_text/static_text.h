// A static text as scripts see it: characters, and glyphs with their places in the sprite that holds the
// text. Glyphs are counted over all records, and each is one character.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/geometry/color.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/rect.h"

namespace lirra {

class CharacterRecord;
class DisplayObject;

struct StaticGlyph {
  std::shared_ptr<const CharacterRecord> font;  // May be null.
  Rgba8 color;
  int height;  // In twips.
  int indexInRecord;
  bool selected;
  Matrix matrix;            // From font units to the twips of the text's parent.
  std::optional<Rect> box;  // In font units; nothing when the font has no layout.
};

struct GlyphText {
  // The characters from `first` to `last`, with a line feed after each that ends a line.
  std::u16string WithLineEndings(size_t first, size_t last) const;

  std::u16string characters;
  std::vector<size_t> lineStarts;  // Ascending; the first line is not listed.
};

// Each takes an object of type Text.
namespace StaticText {

// A few bytes of a file can declare any number of glyphs.
inline constexpr size_t kMaxLength = 1 << 20;

// The first `count` of its glyphs, if it has so many.
std::vector<StaticGlyph> Glyphs(const DisplayObject& text, size_t count);
// The text ends at a record whose font has no codes. Nothing when that is the first, when a glyph has no
// character, and beyond kMaxLength.
std::optional<GlyphText> GetGlyphText(const DisplayObject& text);
// One character for each glyph of the font; nothing when one lacks a code or the codes do not convert.
std::optional<std::u16string> CharactersOf(const CharacterRecord* font, std::span<const uint32_t> glyphs);

}  // namespace StaticText
}  // namespace lirra
