// The arithmetic and the block moves that script bitmaps, cached surfaces and filters share. Rectangles are
// in pixels, without their right and lower edges, and are clipped to the bitmaps: what lies outside is left
// out.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/color_transform.h"
#include "render/raster/pixel.h"

namespace lirra {

// All four channels times factor / 255, rounded.
constexpr Pixel ScaleArgbByAlpha(Pixel pixel, uint32_t factor) {
  constexpr WidePixel kOnes = 0x0001000100010001;
  const WidePixel product = Widen(pixel) * (factor & 0xFF) + 127 * kOnes;
  return Narrow(product + (product >> 8 & kWideChannelMask) + kOnes, 8);
}

// All four channels times factor / 256, truncated.
constexpr Pixel ScaleArgbBy256ths(Pixel pixel, uint32_t factor) { return Narrow(Widen(pixel) * factor, 8); }

constexpr Pixel PremultiplyArgb(uint32_t color) {
  return ScaleArgbByAlpha(color | kOpaqueAlpha, color >> 24);
}

// A channel above its alpha, which a script can store, comes out as 255.
inline uint32_t UnpremultiplyArgb(Pixel pixel) {
  static constexpr auto kFactors = [] {
    std::array<uint16_t, 256> factors{};
    for (uint32_t alpha = 0; alpha < factors.size(); ++alpha) factors[alpha] = UnpremultiplyFactor(alpha);
    return factors;
  }();
  const int alpha = AlphaOf(pixel);
  if (alpha == 255) return pixel;
  const auto straight = [factor = kFactors[alpha]](int channel) {
    return std::min((channel * factor + 127) >> 8, 255);
  };
  return MakePixel(straight(RedOf(pixel)), straight(GreenOf(pixel)), straight(BlueOf(pixel)), alpha);
}

constexpr bool HasArea(const Rect& rect) { return rect.xmax > rect.xmin && rect.ymax > rect.ymin; }
constexpr Point TopLeft(const Rect& rect) { return {rect.xmin, rect.ymin}; }
constexpr Rect Moved(Rect rect, Point by) {
  rect.Offset(by.x, by.y);
  return rect;
}

void ScaleRowByAlphaRow(Pixel* row, const Pixel* mask, int count);

// Cuts a copy down to what lies in both bitmaps. False when nothing does.
bool ClipCopyRects(const Rect& sourceBounds, const Rect& destinationBounds, Rect& source, Point& destination);

struct CopyOptions {
  bool plain = false;  // Between bitmaps with alpha, replaces pixels instead of drawing over them.
  const DibBitmap* alpha = nullptr;  // 32-bit; its alpha scales the source.
  Point alphaPoint;
};

// Converts between the formats of 16 bits and more, and returns the area written, or the empty rectangle.
// Source and destination may overlap.
Rect CopyPixels(const DibBitmap& source, DibBitmap& destination, Rect sourceRect, Point destinationPoint,
                const CopyOptions& options = {});
// Null when there is no memory.
std::unique_ptr<DibBitmap> CloneBitmap(const DibBitmap& source);
// Only in a 32-bit bitmap. The word is stored as it is.
void FillRect(DibBitmap& bitmap, const Rect& rect, Pixel word);
// Only in a 32-bit bitmap, too.
void TransformColors(DibBitmap& bitmap, const Rect& rect, ColorTransform transform);
// Within the top left width x height. What nothing moves onto stays as it was.
void ScrollPixels(DibBitmap& bitmap, int32_t dx, int32_t dy, int32_t width, int32_t height);

}  // namespace lirra
