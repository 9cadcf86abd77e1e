// One face of a font file, read by FreeType and shared by everything that uses it. Lengths are whole pixels,
// with y growing downward from the baseline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/rect.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace lirra {

struct PrintPath;

// A face that is not bold or italic itself is made to look so.
struct GlyphLook {
  int pixelHeight = 0;
  int pixelWidth = 0;  // Of the em, for text that is stretched or squeezed; 0 when it is as high.
  bool bold = false;
  bool italic = false;
};

enum class GlyphEdges : bool { Smooth, Hard };

// One byte of coverage to a pixel, top row first.
struct GlyphMask {
  Rect box;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  struct Extents {
    int32_t ascent;
    int32_t descent;
  };

  // Null unless the face can be read and has outlines.
  static std::shared_ptr<FontFace> Open(const std::string& path, int index);
  ~FontFace();

  // 0 when the face lacks the character.
  uint32_t GlyphIndex(char32_t character) const;
  Extents VerticalExtents(int pixelHeight);
  int32_t Advance(uint32_t glyph, const GlyphLook& look);
  // The part of the glyph that lies in the clip, which is relative to the pen.
  GlyphMask Rasterize(uint32_t glyph, const GlyphLook& look, GlyphEdges edges, const Rect& clip);
  void AddOutline(uint32_t glyph, const GlyphLook& look, Point pen, PrintPath& path);

 private:
  FontFace(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face)
      : library_(std::move(library)), face_(face) {}

  void SetSize(int pixelHeight, int pixelWidth);
  bool LoadOutline(uint32_t glyph, const GlyphLook& look, GlyphEdges edges);

  std::shared_ptr<FT_LibraryRec_> library_;
  FT_FaceRec_* face_;
  int pixelHeight_ = 0;
  int pixelWidth_ = 0;
};

}  // namespace lirra
