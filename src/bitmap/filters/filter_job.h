// One application of a filter, and the geometry that all kinds share. A filter's output is larger than its
// input by its margins. The output's top left corner lands at that of the destination rectangle moved right
// and down by the left and top margins, so a caller who wants the input's corner at P passes P less twice the
// margins. An inner shadow, glow or bevel is not moved.
#pragma once

#include <cstdint>

#include "bitmap/filters/pixel_ops.h"

namespace lirra {

// From the units of a filter's parameters to pixels.
struct FilterScale {
  double x = 1;
  double y = 1;
};

// What an output rectangle depends on beside the input. Margins are multiplied by `unitsPerPixel`.
struct FilterSpace {
  Rect bounds;
  int32_t unitsPerPixel = 1;
  FilterScale scale;
};

struct FilterJob {
  const DibBitmap& source;
  Rect sourceRect;
  DibBitmap& destination;  // May be the source.
  Rect destinationRect;
  Rect sourceBounds;  // Outside them the source is transparent black.
  FilterScale scale;

  FilterSpace Space() const { return {sourceBounds, 1, scale}; }
  Rect ReadableBounds() const { return Rect::Intersect(sourceBounds, source.Bounds()); }
  bool Is32Bit() const { return source.BytesPerPixel() == 4 && destination.BytesPerPixel() == 4; }
};

// The part of a filter's output that falls in the destination bitmap.
struct FilterArea {
  FilterArea(const FilterJob& job, Point outputCorner, Point margins);

  bool IsEmpty() const { return !HasArea(inSource); }
  // The destination pixel for the first column of a row, which is counted like the source's.
  Pixel* Row(DibBitmap& destination, int y) const {
    return destination.Row32(corner.y + y - inSource.ymin) + corner.x;
  }
  // Copies or draws the source's pixels in this area that lie within `limit`.
  void Copy(const DibBitmap& source, DibBitmap& destination, const Rect& limit, bool plain) const;

  Rect inSource;
  Point corner;  // In the destination.
};

// Far beyond any bitmap, and far from overflowing.
inline constexpr int32_t kFarthestFilterReach = 1 << 20;

// Within that reach, and 0 for NaN.
constexpr double BoundedReach(double pixels) {
  return pixels != pixels ? 0 : std::clamp<double>(pixels, -kFarthestFilterReach, kFarthestFilterReach);
}

constexpr Rect Grown(const Rect& rect, int32_t x, int32_t y) {
  return rect.IsEmpty() ? rect : Rect{rect.xmin - x, rect.xmax + x, rect.ymin - y, rect.ymax + y};
}

constexpr bool Covers(const Rect& rect, int x, int y) {
  return x >= rect.xmin && x < rect.xmax && y >= rect.ymin && y < rect.ymax;
}

// To nearest within 0..255, and 0 for NaN.
inline uint32_t RoundToChannel(double value) {
  constexpr double kNoFraction = 0x1.8p52;
  return value > 0 ? static_cast<uint32_t>((std::min(value, 255.0) + kNoFraction) - kNoFraction) : 0;
}

// The premultiplication of the two fixed-point paths, which rounds lower than PremultiplyArgb.
constexpr Pixel PremultiplyFixedPoint(uint32_t color) {
  const WidePixel product = Widen(color | kOpaqueAlpha) * (color >> 24);
  return Narrow(product + (product >> 8 & kWideChannelMask) + 0x0001000100010001, 8);
}

// The color without premultiplication; a bitmap without alpha is opaque whatever that byte holds.
inline uint32_t StraightColor(const DibBitmap& bitmap, Pixel pixel) {
  return bitmap.Format() == PixelFormat::Argb32 ? UnpremultiplyArgb(pixel) : pixel | kOpaqueAlpha;
}

}  // namespace lirra
