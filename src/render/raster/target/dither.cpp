#include "render/raster/target/dither.h"

#include <algorithm>

#include "render/raster/color_transform.h"
#include "render/raster/target/palette.h"

namespace lirra {
namespace {

constexpr uint8_t kPaletteDither[8][8] = {
    {0, 8, 0, 8, 1, 9, 15, 7},   {10, 6, 2, 14, 11, 7, 3, 13}, {4, 14, 10, 2, 5, 15, 11, 1},
    {12, 4, 12, 6, 13, 3, 5, 9}, {1, 9, 15, 7, 2, 10, 0, 6},   {11, 7, 3, 13, 12, 8, 4, 12},
    {5, 15, 9, 1, 6, 14, 10, 0}, {13, 3, 11, 5, 14, 2, 4, 8},
};

constexpr uint8_t kHighColorDither[4][4] = {{7, 0, 5, 1}, {2, 6, 4, 3}, {4, 3, 7, 2}, {0, 6, 1, 5}};

// A little noise keeps error diffusion from settling into stripes.
constexpr uint8_t kDiffusionNoise[8][8] = {
    {7, 0, 0, 7, 0, 7, 7, 0}, {0, 7, 0, 7, 0, 7, 0, 7}, {0, 7, 7, 0, 7, 0, 7, 7}, {0, 7, 7, 0, 7, 0, 7, 7},
    {7, 0, 7, 0, 0, 7, 0, 7}, {0, 7, 0, 7, 7, 0, 7, 0}, {7, 7, 0, 7, 0, 7, 0, 0}, {0, 7, 7, 0, 7, 0, 7, 7},
};

// Pattern k gives k of 16 pixels to the second colour. The top nibble is the first row.
constexpr uint16_t kSolidDitherPatterns[17] = {
    0xFFFF, 0x7FFF, 0x7FDF, 0x5FDF, 0x5F5F, 0x5B5F, 0x5B5E, 0x5A5E, 0x5A5A,
    0x1A5A, 0x1A4A, 0x0A4A, 0x0A0A, 0x020A, 0x0208, 0x0008, 0x0000,
};

Pixel ClampedColor(int red, int green, int blue) {
  return MakePixel(ClampByte(red), ClampByte(green), ClampByte(blue));
}

Pixel Brighten(Pixel color, int redAndBlue, int green) {
  return ClampedColor(RedOf(color) + redAndBlue, GreenOf(color) + green, BlueOf(color) + redAndBlue);
}

}  // namespace

uint8_t OrderedDitherIndex(const Palette& palette, Pixel color, int x, int y) {
  const int offset = kPaletteDither[y & 7][x & 7];
  return palette.NearestIndex(Brighten(color, offset, offset));
}

uint16_t OrderedDither555(Pixel color, int x, int y) {
  const int offset = kHighColorDither[y & 3][x & 3];
  return PackRgb555(Brighten(color, offset, offset));
}

uint16_t OrderedDither565(Pixel color, int x, int y) {
  const int offset = kHighColorDither[y & 3][x & 3];
  return PackRgb565(Brighten(color, offset, offset >> 1));
}

void ErrorDiffuser::NextRow() {
  currentRow_.swap(nextRow_);
  std::fill(nextRow_.begin(), nextRow_.end(), Error{});
}

uint8_t ErrorDiffuser::Index(const Palette& palette, Pixel color, int x, int y) {
  if (std::ssize(currentRow_) < x + 3) {
    currentRow_.resize(x + 3);
    nextRow_.resize(x + 3);
  }
  const Error& inherited = currentRow_[x + 1];
  const Error wanted = {RedOf(color) + inherited[0], GreenOf(color) + inherited[1],
                        BlueOf(color) + inherited[2]};
  const int noise = kDiffusionNoise[y & 7][x & 7];
  const uint8_t index =
      palette.NearestIndex(ClampedColor(wanted[0] + noise, wanted[1] + noise, wanted[2] + noise));

  const Pixel entry = palette.Color(index);
  const Error shown = {RedOf(entry), GreenOf(entry), BlueOf(entry)};
  for (int channel = 0; channel < 3; ++channel) {
    const int error = wanted[channel] - shown[channel];
    currentRow_[x + 2][channel] += error >> 1;
    nextRow_[x][channel] += error >> 2;
    nextRow_[x + 1][channel] += error >> 2;
  }
  return index;
}

SolidPattern::SolidPattern(const Palette& palette, PixelFormat format, Pixel color)
    : first_(palette.NearestIndex(color)), second_(first_) {
  if (format == PixelFormat::Indexed1) {
    first_ = palette.NearestIndex(MakePixel(0, 0, 0));
    second_ = palette.NearestIndex(MakePixel(255, 255, 255));
    const int brightness = RedOf(color) + GreenOf(color) + BlueOf(color);
    bits_ = kSolidDitherPatterns[(brightness + 3) / 48];
    return;
  }
  constexpr int kCloseEnough = 8;
  const Pixel nearest = palette.Color(first_);
  const int firstError = ColorDistance(color, nearest);
  if (format == PixelFormat::Indexed2 || firstError < kCloseEnough) return;

  // The partner lies as far beyond the colour as the nearest entry falls short of it.
  second_ = palette.NearestIndex(ClampedColor(2 * RedOf(color) - RedOf(nearest),
                                              2 * GreenOf(color) - GreenOf(nearest),
                                              2 * BlueOf(color) - BlueOf(nearest)));
  const int secondError = ColorDistance(color, palette.Color(second_));
  bits_ = kSolidDitherPatterns[std::min(15, 16 * firstError / (firstError + secondError))];
}

}  // namespace lirra
