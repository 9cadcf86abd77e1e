#include "bitmap/filters/pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/raster/color_transform_table.h"

namespace lirra {
namespace {

constexpr int kDither[4][4] = {{7, 0, 5, 1}, {2, 6, 4, 3}, {4, 3, 7, 2}, {0, 6, 1, 5}};

Pixel LoadAsArgb(const uint8_t* row, int x, PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb555: return ExpandRgb555(LoadFromRow<uint16_t>(row, x));
    case PixelFormat::Rgb565: return ExpandRgb565(LoadFromRow<uint16_t>(row, x));
    case PixelFormat::Rgb24: return MakePixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case PixelFormat::Rgb32: return LoadFromRow<Pixel>(row, x) | kOpaqueAlpha;
    default: return LoadFromRow<Pixel>(row, x);
  }
}

void StoreNarrow(uint8_t* row, int x, PixelFormat format, Pixel pixel, int dither) {
  if (format == PixelFormat::Rgb24) return void(std::memcpy(row + 3 * x, &pixel, 3));
  const bool finerGreen = format == PixelFormat::Rgb565;
  const Pixel dithered = MakePixel(std::min(RedOf(pixel) + dither, 255),
                                   std::min(GreenOf(pixel) + (finerGreen ? dither / 2 : dither), 255),
                                   std::min(BlueOf(pixel) + dither, 255));
  StoreInRow(row, x, finerGreen ? PackRgb565(dithered) : PackRgb555(dithered));
}

void DrawRowOver(const Pixel* source, DibBitmap& destination, Point start, int count) {
  if (destination.BytesPerPixel() == 4) {
    Pixel* out = destination.Row32(start.y) + start.x;
    for (int i = 0; i < count; ++i) {
      const int alpha = AlphaOf(source[i]);
      if (alpha != 0) out[i] = alpha == 255 ? source[i] : AlphaOver(source[i], out[i]);
    }
    return;
  }
  uint8_t* row = destination.Row(start.y);
  for (int i = 0, x = start.x; i < count; ++i, ++x) {
    if (AlphaOf(source[i]) == 0) continue;
    const Pixel blended = AlphaOver(source[i], LoadAsArgb(row, x, destination.Format()));
    StoreNarrow(row, x, destination.Format(), blended, kDither[start.y % 4][x % 4]);
  }
}

// In 64 bits, since a script may put either corner anywhere.
bool ClipSpan(int32_t& first, int32_t& end, int32_t& target, int32_t sourceMin, int32_t sourceMax,
              int32_t targetMin, int32_t targetMax) {
  const int64_t shift = int64_t{target} - first;
  const int64_t from = std::max<int64_t>({first, sourceMin, targetMin - shift});
  const int64_t to = std::min<int64_t>({end, sourceMax, targetMax - shift});
  first = static_cast<int32_t>(from);
  end = static_cast<int32_t>(to);
  target = static_cast<int32_t>(from + shift);
  return from < to;
}

}  // namespace

void ScaleRowByAlphaRow(Pixel* row, const Pixel* mask, int count) {
  for (int x = 0; x < count; ++x) {
    if (AlphaOf(mask[x]) != 255) row[x] = ScaleArgbBy256ths(row[x], AlphaOf(mask[x]));
  }
}

bool ClipCopyRects(const Rect& sourceBounds, const Rect& destinationBounds, Rect& source,
                   Point& destination) {
  return ClipSpan(source.xmin, source.xmax, destination.x, sourceBounds.xmin, sourceBounds.xmax,
                  destinationBounds.xmin, destinationBounds.xmax) &&
         ClipSpan(source.ymin, source.ymax, destination.y, sourceBounds.ymin, sourceBounds.ymax,
                  destinationBounds.ymin, destinationBounds.ymax);
}

Rect CopyPixels(const DibBitmap& source, DibBitmap& destination, Rect from, Point to,
                const CopyOptions& options) {
  Rect readable = source.Bounds();
  Point maskAt = options.alphaPoint;
  if (options.alpha) {
    readable = from;
    if (!ClipCopyRects(source.Bounds(), options.alpha->Bounds(), readable, maskAt)) return Rect::Empty();
  }
  if (source.BytesPerPixel() < 2 || destination.BytesPerPixel() < 2 ||
      !ClipCopyRects(readable, destination.Bounds(), from, to)) {
    return Rect::Empty();
  }

  const int width = from.Width(), height = from.Height();
  const bool hasAlpha = source.Format() == PixelFormat::Argb32;
  const bool movesBytes =
      source.Format() == destination.Format() && !options.alpha && (options.plain || !hasAlpha);
  const bool replaces = options.plain && destination.Format() == PixelFormat::Argb32;
  const bool onItself = &source == &destination;
  const bool readsInPlace = hasAlpha && !options.alpha && !onItself;
  std::vector<Pixel> buffer(movesBytes || readsInPlace ? 0 : width);

  for (int i = 0; i < height; ++i) {
    const int row = onItself && to.y > from.ymin ? height - 1 - i : i;
    const int y = from.ymin + row;
    const uint8_t* in = source.PixelAddress(from.xmin, y);
    if (movesBytes) {
      std::memmove(destination.PixelAddress(to.x, to.y + row), in, width * source.BytesPerPixel());
      continue;
    }
    for (size_t x = 0; x < buffer.size(); ++x)
      buffer[x] = LoadAsArgb(in, static_cast<int>(x), source.Format());
    if (options.alpha) {
      const Pixel* mask =
          options.alpha->Row32(maskAt.y + y - readable.ymin) + maskAt.x + from.xmin - readable.xmin;
      ScaleRowByAlphaRow(buffer.data(), mask, width);
    }
    const Pixel* pixels = readsInPlace ? source.Row32(y) + from.xmin : buffer.data();
    if (replaces) {
      std::copy_n(pixels, width, destination.Row32(to.y + row) + to.x);
    } else {
      DrawRowOver(pixels, destination, {to.x, to.y + row}, width);
    }
  }
  return {to.x, to.x + width, to.y, to.y + height};
}

std::unique_ptr<DibBitmap> CloneBitmap(const DibBitmap& source) {
  auto copy = DibBitmap::Create(source.Width(), source.Height(), source.Format());
  if (copy) CopyPixels(source, *copy, source.Bounds(), {}, {.plain = true});
  return copy;
}

void FillRect(DibBitmap& bitmap, const Rect& rect, Pixel word) {
  const Rect area = Rect::Intersect(rect, bitmap.Bounds());
  if (bitmap.BytesPerPixel() != 4) return;
  for (int y = area.ymin; y < area.ymax; ++y) std::fill_n(bitmap.Row32(y) + area.xmin, area.Width(), word);
}

void TransformColors(DibBitmap& bitmap, const Rect& rect, ColorTransform transform) {
  using Mode = ColorTransformTable::Mode;
  const Rect area = Rect::Intersect(rect, bitmap.Bounds());
  if (transform.IsIdentity() || !HasArea(area)) return;
  const bool staysOpaque = bitmap.Format() != PixelFormat::Argb32 && !transform.ReducesAlpha();
  Mode mode = staysOpaque ? Mode::Plain : Mode::Unpremultiplied;
  if (transform == ColorTransform{.alpha = {transform.alpha.multiplier, 0}}) {
    mode = Mode::AlphaScale;
    transform.alpha.multiplier = std::clamp<int16_t>(transform.alpha.multiplier, 0, ColorTransform::kOne);
  }
  const ColorTransformTable table(transform, mode);
  // An opaque bitmap's colours darken as if its alpha fell, but it stays opaque.
  const bool keepsOpaque = bitmap.Format() == PixelFormat::Rgb32 && mode != Mode::Plain;
  for (int y = area.ymin; y < area.ymax; ++y) {
    Pixel* row = bitmap.Row32(y) + area.xmin;
    table.Apply(row, area.Width());
    if (keepsOpaque) std::for_each(row, row + area.Width(), [](Pixel& pixel) { pixel |= kOpaqueAlpha; });
  }
}

void ScrollPixels(DibBitmap& bitmap, int32_t dx, int32_t dy, int32_t width, int32_t height) {
  const Rect frame{0, width, 0, height};
  Rect from = frame;
  Point to{dx, dy};
  if (ClipCopyRects(frame, frame, from, to)) CopyPixels(bitmap, bitmap, from, to, {.plain = true});
}

}  // namespace lirra
