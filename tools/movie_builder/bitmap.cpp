#include "movie_builder/bitmap.h"

#include <algorithm>
#include <bit>

namespace lirra::build {
namespace {

constexpr uint8_t kRgb555Format = 4;
constexpr uint8_t kArgb32Format = 5;

bool AnyTranslucent(const std::vector<Color>& colors) {
  return std::ranges::any_of(colors, [](Color color) { return color.alpha != UINT8_MAX; });
}

Color Premultiplied(Color color) {
  for (uint8_t* channel : {&color.red, &color.green, &color.blue})
    *channel = *channel * color.alpha / UINT8_MAX;
  return color;
}

// Each row is padded to a multiple of four bytes.
template <typename WritePixel>
void WriteRows(Writer& out, int width, int height, WritePixel writePixel) {
  for (int y = 0; y < height; ++y) {
    const size_t start = out.Align().Size();
    for (int x = 0; x < width; ++x) writePixel(static_cast<size_t>(y) * width + x);
    while ((out.Size() - start) % 4 != 0) out.U8(0);
  }
}

}  // namespace

Bitmap Bitmap::FromColors(int width, int height, const std::vector<Color>& pixels) {
  Writer rows;
  WriteRows(rows, width, height,
            [&](size_t i) { rows.U8(pixels.at(i).alpha).Rgb(Premultiplied(pixels[i])); });
  return {AnyTranslucent(pixels) ? TagCode::BitmapZlibAlpha : TagCode::BitmapZlib,
          Writer().U8(kArgb32Format).U16(width).U16(height).Append(Deflate(rows.Data()))};
}

Bitmap Bitmap::FromColors15(int width, int height, const std::vector<Color>& pixels) {
  Writer rows;
  WriteRows(rows, width, height, [&](size_t i) {
    rows.Bits(6, pixels.at(i).red >> 3).Bits(5, pixels[i].green >> 3).Bits(5, pixels[i].blue >> 3);
  });
  return {TagCode::BitmapZlib,
          Writer().U8(kRgb555Format).U16(width).U16(height).Append(Deflate(rows.Data()))};
}

Bitmap Bitmap::FromIndices(int width, int height, const std::vector<Color>& palette, const Bytes& indices,
                           int bitsPerIndex) {
  const bool hasAlpha = AnyTranslucent(palette);
  Writer data;
  for (Color color : palette) data.Put(Premultiplied(color), hasAlpha);
  WriteRows(data, width, height, [&](size_t i) { data.Bits(bitsPerIndex, indices.at(i)); });
  const int format = std::countr_zero<unsigned>(bitsPerIndex);
  return {hasAlpha ? TagCode::BitmapZlibAlpha : TagCode::BitmapZlib,
          Writer().U8(format).U16(width).U16(height).U8(palette.size() - 1).Append(Deflate(data.Data()))};
}

Bitmap Bitmap::FromImage(std::span<const uint8_t> file) {
  return {TagCode::BitmapImage, Writer().Append(file)};
}

Bitmap Bitmap::FromJpegWithAlpha(std::span<const uint8_t> jpeg, std::span<const uint8_t> alphaPlane) {
  return {TagCode::BitmapImageAlpha, Writer().U32(jpeg.size()).Append(jpeg).Append(Deflate(alphaPlane))};
}

Bitmap Bitmap::FromJpegWithoutTables(std::span<const uint8_t> jpeg) {
  return {TagCode::BitmapJpeg, Writer().Append(jpeg)};
}

}  // namespace lirra::build
