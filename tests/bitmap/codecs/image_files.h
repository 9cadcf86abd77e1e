// Writes image files with libpng, giflib and libjpeg, and reads them back, as references for our own readers.
#pragma once

#include <gif_lib.h>
#include <png.h>
// It needs FILE, which png.h has declared.
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "foundation/bytes/byte_reader.h"

namespace lirra {

using ImageFile = std::vector<uint8_t>;

struct PngLayout {
  int width, height, colorType, depth;
  bool interlaced = false;
};

// `sampleByte` gives each byte of each row; `addChunks` may set a palette and the like.
inline ImageFile WritePng(const PngLayout& layout, const std::function<uint8_t(int x, int y)>& sampleByte,
                          const std::function<void(png_structp, png_infop)>& addChunks = {}) {
  ImageFile file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const auto append = [](png_structp from, png_bytep bytes, size_t count) {
    auto& out = *static_cast<ImageFile*>(png_get_io_ptr(from));
    out.insert(out.end(), bytes, bytes + count);
  };
  png_set_write_fn(png, &file, append, [](png_structp) {});
  png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colorType, layout.interlaced, 0,
               0);
  if (addChunks) addChunks(png, info);
  png_write_info(png, info);
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
    for (int y = 0; y < layout.height; ++y) {
      for (size_t x = 0; x < row.size(); ++x) row[x] = sampleByte(static_cast<int>(x), y);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

// As 0xAARRGGBB, not premultiplied.
inline std::vector<uint32_t> ReadWithLibpng(const ImageFile& file) {
  ByteReader reader(file);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &reader, [](png_structp from, png_bytep out, size_t count) {
    std::memcpy(out, static_cast<ByteReader*>(png_get_io_ptr(from))->ReadBytes(count).data(), count);
  });
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
  const size_t width = png_get_image_width(png, info);
  std::vector<uint32_t> pixels(width * png_get_image_height(png, info));
  for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
    for (size_t i = 0; i < pixels.size(); i += width)
      png_read_row(png, reinterpret_cast<png_bytep>(&pixels[i]), nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

struct GifLayout {
  int screenWidth, screenHeight, left, top, width, height, colors;
  bool interlaced = false;
  int transparent = -1;
};

// Index i has the color (i, 255 - i, 7), and the background is index 1.
inline ImageFile WriteGif(const GifLayout& layout, const std::function<uint8_t(int x, int y)>& indexAt) {
  ImageFile file;
  const auto append = [](GifFileType* from, const GifByteType* bytes, int count) {
    auto& out = *static_cast<ImageFile*>(from->UserData);
    out.insert(out.end(), bytes, bytes + count);
    return count;
  };
  GifFileType* gif = EGifOpen(&file, append, nullptr);
  ColorMapObject* colors = GifMakeMapObject(layout.colors, nullptr);
  for (int i = 0; i < layout.colors; ++i) colors->Colors[i] = {GifByteType(i), GifByteType(255 - i), 7};
  EGifPutScreenDesc(gif, layout.screenWidth, layout.screenHeight, 8, 1, colors);
  const uint8_t control[] = {layout.transparent >= 0, 0, 0, static_cast<uint8_t>(layout.transparent)};
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control);
  EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced, nullptr);

  std::vector<int> rows(layout.height);
  for (int y = 0; y < layout.height; ++y) rows[y] = y;
  const auto passOf = [](int y) { return y % 8 == 0 ? 0 : y % 4 == 0 ? 1 : y % 2 == 0 ? 2 : 3; };
  if (layout.interlaced)
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return passOf(a) < passOf(b); });
  std::vector<uint8_t> row(layout.width);
  for (const int y : rows) {
    for (int x = 0; x < layout.width; ++x) row[x] = indexAt(x, y);
    EGifPutLine(gif, row.data(), layout.width);
  }
  EGifCloseFile(gif, nullptr);
  GifFreeMapObject(colors);
  return file;
}

// The first image alone, as 0xFFRRGGBB.
inline std::vector<uint32_t> ReadWithGiflib(const ImageFile& file) {
  ByteReader reader(file);
  const auto read = [](GifFileType* from, GifByteType* out, int count) {
    const auto bytes = static_cast<ByteReader*>(from->UserData)->ReadBytes(count);
    return static_cast<int>(std::copy(bytes.begin(), bytes.end(), out) - out);
  };
  GifFileType* gif = DGifOpen(&reader, read, nullptr);
  DGifSlurp(gif);
  const SavedImage& image = gif->SavedImages[0];
  std::vector<uint32_t> pixels(image.ImageDesc.Width * image.ImageDesc.Height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const GifColorType color = gif->SColorMap->Colors[image.RasterBits[i]];
    pixels[i] = 0xFF000000 | color.Red << 16 | color.Green << 8 | color.Blue;
  }
  DGifCloseFile(gif, nullptr);
  return pixels;
}

enum class JpegStream { Whole, TablesOnly, ImageOnly };

// 64 rows of one color.
inline ImageFile WriteJpeg(J_COLOR_SPACE space, std::vector<uint8_t> color,
                           JpegStream stream = JpegStream::Whole, int width = 64) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = width;
  info.image_height = 64;
  info.input_components = static_cast<int>(color.size());
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (stream == JpegStream::TablesOnly) {
    jpeg_write_tables(&info);
  } else {
    jpeg_suppress_tables(&info, stream == JpegStream::ImageOnly);
    jpeg_start_compress(&info, FALSE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), color.begin(), color.end());
    for (JSAMPROW pointer = row.data(); info.next_scanline < 64;) jpeg_write_scanlines(&info, &pointer, 1);
    jpeg_finish_compress(&info);
  }
  const ImageFile file(bytes, bytes + size);
  jpeg_destroy_compress(&info);
  std::free(bytes);
  return file;
}

}  // namespace lirra
