// The glyphs of a text that is drawn from images instead of outlines. The list is the payload of one fill
// that covers the whole text. A glyph's image is asked for only when painting reaches its rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/raster/pixel.h"

namespace lirra {

// Rows are stored bottom row first. A plain image has a coverage byte to a pixel. A sub-pixel image has four
// bytes: the coverage of blue, green and red, and a count n that, unless 0, skips this pixel and n more.
struct GlyphCoverage {
  uint16_t width = 0;
  uint16_t height = 0;
  bool subPixel = false;
  std::vector<uint8_t> pixels;
};

// The distances from a glyph's outline, in pixels and positive inside, at which coverage is full and nil.
struct GlyphCutoffs {
  float inside = 0;
  float outside = 0;

  bool operator==(const GlyphCutoffs&) const = default;
};

struct GlyphRun {
  int16_t x = 0;  // The image's box in target pixels.
  int16_t right = 0;
  int16_t top = 0;
  int16_t bottom = 0;
  Pixel color = 0;
  uint32_t glyph = 0;  // Whatever tells the GlyphImageSource which glyph this is.
  std::shared_ptr<const GlyphCoverage> image;
};

class GlyphImageSource {
 public:
  virtual ~GlyphImageSource() = default;

  // Gives the run its image, if there can be one, and may correct its box.
  virtual void RenderGlyphImage(GlyphRun& run, GlyphCutoffs cutoffs) = 0;
};

class GlyphRunList {
 public:
  static constexpr size_t kMaxRuns = 1 << 20;

  void SetImageSource(std::shared_ptr<GlyphImageSource> source) { imageSource_ = std::move(source); }
  // False when the list is full.
  bool Add(GlyphRun run, GlyphCutoffs cutoffs);
  void Clear();

  // Paints the glyphs of row y over pixels x to x + count - 1.
  void CompositeOver(int x, int y, int count, Pixel* backdrop);

 private:
  struct Entry {
    GlyphRun run;
    GlyphCutoffs cutoffs;
  };

  void PrepareRow(int y);
  void Rewind();

  std::shared_ptr<GlyphImageSource> imageSource_;
  std::vector<Entry> entries_;           // By top row once painting has begun.
  std::vector<const GlyphRun*> active_;  // The runs that reach row_, from left to right.
  size_t nextEntry_ = 0;
  int row_ = 0;
  int widestImage_ = 0;
  bool sorted_ = false;
};

}  // namespace lirra
