#include "render/raster/target/raster_target.h"

#include "foundation/pixels/dib_bitmap.h"
#include "render/raster/compositing.h"
#include "render/raster/target/palette.h"

namespace lirra {
namespace {

constexpr Pixel kBlankPixel = MakePixel(255, 255, 255, 0);
constexpr size_t kRgb24Bytes = 3;

}  // namespace

RasterTarget::RasterTarget(DibBitmap& bitmap, const Options& options)
    : bitmap_(bitmap), options_(options), format_(bitmap.Format()) {
  if (IsIndexed(format_)) palette_ = bitmap.GetPalette() ? bitmap.GetPalette() : Palette::DefaultFor(format_);
}

void RasterTarget::SetRow(int y) {
  y_ = y;
  row_ = bitmap_.Row(y);
  if (palette_) diffuser_.NextRow();
}

Pixel RasterTarget::ReadPixel(int x) const {
  if (!options_.holdsPicture) return kBlankPixel;
  switch (format_) {
    case PixelFormat::Argb32: return LoadFromRow<Pixel>(row_, x);
    case PixelFormat::Rgb32: return LoadFromRow<Pixel>(row_, x) | kOpaqueAlpha;
    case PixelFormat::Rgb565: return ExpandRgb565(LoadFromRow<uint16_t>(row_, x));
    case PixelFormat::Rgb555: return ExpandRgb555(LoadFromRow<uint16_t>(row_, x));
    case PixelFormat::Rgb24: {
      const uint8_t* bytes = row_ + x * kRgb24Bytes;
      return MakePixel(bytes[2], bytes[1], bytes[0]);
    }
    default: return palette_->Color(LoadIndex(row_, x, BitsPerPixel(format_)));
  }
}

Pixel* RasterTarget::Load(int x, int count) {
  Pixel* pixels = WorkArea(x);
  if (!options_.holdsPicture) {
    FillSpan(kBlankPixel, pixels, count);
  } else if (format_ == PixelFormat::Rgb32) {
    for (int i = 0; i < count; ++i) pixels[i] |= kOpaqueAlpha;
  } else if (format_ != PixelFormat::Argb32) {
    for (int i = 0; i < count; ++i) pixels[i] = ReadPixel(x + i);
  }
  return pixels;
}

void RasterTarget::Convert(int x, int count, const Pixel* pixels) {
  for (int i = 0; i < count; ++i) Store(x + i, pixels[i]);
}

uint8_t RasterTarget::PaletteIndex(int x, Pixel color) {
  switch (options_.dither) {
    case DitherMode::Ordered: return OrderedDitherIndex(*palette_, color, x, y_);
    case DitherMode::ErrorDiffusion: return diffuser_.Index(*palette_, color, x, y_);
    default: return palette_->NearestIndex(color);
  }
}

void RasterTarget::Store(int x, Pixel color) {
  const bool dithers = options_.dither != DitherMode::Nearest;
  if (palette_) {
    StoreIndex(row_, x, BitsPerPixel(format_), PaletteIndex(x, color));
  } else if (dithers && format_ == PixelFormat::Rgb555) {
    StoreInRow(row_, x, OrderedDither555(color, x, y_));
  } else if (dithers && format_ == PixelFormat::Rgb565) {
    StoreInRow(row_, x, OrderedDither565(color, x, y_));
  } else {
    StoreUndithered(x, color);
  }
}

void RasterTarget::StoreUndithered(int x, Pixel color) {
  switch (format_) {
    case PixelFormat::Argb32:
    case PixelFormat::Rgb32: return StoreInRow(row_, x, color);
    case PixelFormat::Rgb565: return StoreInRow(row_, x, PackRgb565(color));
    case PixelFormat::Rgb555: return StoreInRow(row_, x, PackRgb555(color));
    case PixelFormat::Rgb24: std::memcpy(row_ + x * kRgb24Bytes, &color, kRgb24Bytes); return;
    default: return StoreIndex(row_, x, BitsPerPixel(format_), palette_->NearestIndex(color));
  }
}

// An opaque pixel on a 16-bit target is not dithered, so that it matches the solid fill beside it.
void RasterTarget::BlendPixelIn(int x, Pixel color) {
  if (AlphaOf(color) == 255 && !palette_) return StoreUndithered(x, color);
  Store(x, AlphaOver(color, ReadPixel(x)));
}

void RasterTarget::FillSolid(int x, int count, Pixel color) {
  const int end = x + count;
  if (Is32Bit()) {
    FillSpan(color, WorkArea(x), count);
  } else if (options_.solidColors == SolidColorMode::AsPixels) {
    for (; x < end; ++x) Store(x, color);
  } else if (palette_ && options_.solidColors == SolidColorMode::Pattern) {
    const SolidPattern pattern(*palette_, format_, color);
    for (; x < end; ++x) StoreIndex(row_, x, BitsPerPixel(format_), pattern.IndexAt(x, y_));
  } else {
    // Without a pattern, anything on a 1-bit target is ink.
    if (format_ == PixelFormat::Indexed1) color = MakePixel(0, 0, 0);
    for (; x < end; ++x) StoreUndithered(x, color);
  }
}

void RasterTarget::CompositeSolid(int x, int count, Pixel color) {
  if (Is32Bit() && AlphaOf(color) == 255) return FillSpan(color, WorkArea(x), count);
  ForEachSpan(x, x + count, [&](int start, int length) {
    Pixel* pixels = Load(start, length);
    AlphaOverSolid(color, pixels, length);
    Write(start, length, pixels);
  });
}

}  // namespace lirra
