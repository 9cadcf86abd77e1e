// Reads the glyph records of a static text. A record changes some of the font, the color and the position,
// and lists glyphs; the rest carries over from the record before. Running out of bytes ends the records.
//
//   while (reader.NextRecord()) {
//     while (const auto glyph = reader.NextGlyph()) reader.Advance(*glyph);
//   }
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/geometry/color.h"
#include "foundation/geometry/matrix.h"
#include "player/movie/movie_stream.h"

namespace lirra {

class CharacterRecord;

struct GlyphEntry {
  uint32_t index;  // As the file has it: the font may lack the glyph.
  int32_t advance;
};

class StaticTextReader {
 public:
  // The version chooses the form of the glyph matrices.
  StaticTextReader(const CharacterRecord& text, int version);

  // From the text's own coordinates to the object's.
  const Matrix& TextMatrix() const { return textMatrix_; }

  bool NextRecord();
  // Null when the id names no font.
  CharacterRecord* GetFont() const { return font_; }
  int Height() const { return height_; }
  Rgba8 Color() const { return color_; }
  bool RecordSetsColor() const { return setsColor_; }

  std::optional<GlyphEntry> NextGlyph();
  void Advance(const GlyphEntry& glyph) { position_.x += glyph.advance; }
  Point Position() const { return position_; }
  // From font units to the text's coordinates, for a glyph at the current position.
  Matrix GlyphMatrix() const;

 private:
  const CharacterRecord& text_;
  int version_;
  MovieStream stream_;
  Matrix textMatrix_;
  int indexBits_;
  int advanceBits_;
  CharacterRecord* font_ = nullptr;
  int height_ = 0;
  Rgba8 color_{0, 0, 0, 255};
  bool setsColor_ = false;
  Point position_;
  int glyphsLeft_ = 0;
};

}  // namespace lirra
