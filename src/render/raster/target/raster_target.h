// One row at a time of the bitmap that is being painted, in whatever pixel format it has. Painters work on
// Pixels in the WorkArea and hand them to Write. On a 32-bit target that area is the row itself, so nothing
// is copied. Callers keep x inside the bitmap and, except for the two solid operations, count within
// kMaxSpan.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/pixels/pixel_format.h"
#include "render/raster/pixel.h"
#include "render/raster/target/dither.h"

namespace lirra {

class DibBitmap;
class Palette;

enum class SolidColorMode : uint8_t {
  Nearest,   // Indexed targets take the nearest entry.
  Pattern,   // Indexed targets mix two entries.
  AsPixels,  // Solid colours are dithered like any other.
};

class RasterTarget {
 public:
  struct Options {
    DitherMode dither = DitherMode::Ordered;
    SolidColorMode solidColors = SolidColorMode::Pattern;
    // Until a target holds a picture it reads as white with no alpha.
    bool holdsPicture = false;
  };

  RasterTarget(DibBitmap& bitmap, const Options& options);

  void SetRow(int y);
  int Y() const { return y_; }
  uint8_t* Row() const { return row_; }
  PixelFormat Format() const { return format_; }
  bool Is32Bit() const { return format_ >= PixelFormat::Rgb32; }
  DitherMode Dither() const { return options_.dither; }
  const Palette& GetPalette() const { return *palette_; }

  Pixel* WorkArea(int x) { return Is32Bit() ? reinterpret_cast<Pixel*>(row_) + x : scratch_.data(); }
  // The work area, holding the target's pixels.
  Pixel* Load(int x, int count);
  void Write(int x, int count, const Pixel* pixels) {
    if (!Is32Bit() || pixels != WorkArea(x)) Convert(x, count, pixels);
  }

  Pixel ReadPixel(int x) const;
  // Source over.
  void WritePixel(int x, Pixel color) {
    if (Is32Bit() && AlphaOf(color) == 255) return StoreInRow(row_, x, color);
    BlendPixelIn(x, color);
  }

  void FillSolid(int x, int count, Pixel color);
  void CompositeSolid(int x, int count, Pixel color);

 private:
  void Convert(int x, int count, const Pixel* pixels);
  void Store(int x, Pixel color);
  void StoreUndithered(int x, Pixel color);
  void BlendPixelIn(int x, Pixel color);
  uint8_t PaletteIndex(int x, Pixel color);

  DibBitmap& bitmap_;
  Options options_;
  PixelFormat format_;
  std::shared_ptr<const Palette> palette_;  // Null unless the format is indexed.
  uint8_t* row_ = nullptr;
  int y_ = 0;
  ErrorDiffuser diffuser_;
  std::array<Pixel, kMaxSpan> scratch_;
};

// Calls paint(x, count) for pieces of at most kMaxSpan pixels.
template <typename Paint>
void ForEachSpan(int from, int to, Paint paint) {
  for (int x = from; x < to; x += kMaxSpan) paint(x, to - x < kMaxSpan ? to - x : kMaxSpan);
}

}  // namespace lirra
