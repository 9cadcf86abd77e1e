#include <gtest/gtest.h>

#include "bitmap/codecs/gif_decoder.h"
#include "bitmap/codecs/image_files.h"
#include "bitmap/codecs/jpeg_decoder.h"
#include "bitmap/codecs/png_decoder.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

using Pixels = std::vector<uint32_t>;

Pixels PixelsOf(const BitmapBuffer& bitmap) {
  Pixels pixels;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(bitmap.Row(y));
    pixels.insert(pixels.end(), row, row + bitmap.Width());
  }
  return pixels;
}

// Empty when the file is refused.
template <typename Decoder>
Pixels Read(const ImageFile& file) {
  Decoder decoder(file);
  BitmapBuffer bitmap;
  return decoder.ReadHeader() && decoder.Decode(bitmap) ? PixelsOf(bitmap) : Pixels();
}

// Smooth in places and noisy in others, so that an encoder uses all its filters.
uint8_t Mottled(int x, int y) {
  return static_cast<uint8_t>(y % 5 < 3 ? x * (y % 3) + 3 * y : (x * x * 31 + y * 977) >> 3);
}

TEST(PngDecoder, AgreesWithLibpngOnEveryLayout) {
  const std::pair<int, int> layouts[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                         {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  // Each row filter alone, and the writer's own choice row by row.
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  for (const auto& layout : layouts) {
    for (const int filter : filters) {
      const int colorType = layout.first, depth = layout.second;
      const auto addChunks = [=](png_structp png, png_infop info) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
        png_color palette[256];
        for (int i = 0; i < 256; ++i) palette[i] = {png_byte(i), png_byte(3 * i), png_byte(255 - i)};
        const png_byte alphas[] = {0, 128};
        png_color_16 key{.red = 0, .green = 0, .blue = 0, .gray = 1};
        if (colorType == 3) png_set_PLTE(png, info, palette, 1 << depth);
        if (colorType == 3) png_set_tRNS(png, info, alphas, 2, nullptr);
        if (colorType < 3 && depth < 16) png_set_tRNS(png, info, nullptr, 0, &key);
      };
      for (const int width : {1, 37}) {
        for (const bool interlaced : {false, true}) {
          const ImageFile file = WritePng({width, 21, colorType, depth, interlaced}, Mottled, addChunks);
          Pixels expected = ReadWithLibpng(file);
          for (uint32_t& pixel : expected) {
            const uint32_t alpha = pixel >> 24;
            const auto scaled = [&](int shift) { return (pixel >> shift & 255) * alpha / 256 << shift; };
            if (alpha != 255) pixel = alpha << 24 | scaled(16) | scaled(8) | scaled(0);
          }
          EXPECT_EQ(Read<PngDecoder>(file), expected)
              << colorType << "/" << depth << " " << interlaced << " " << filter;
        }
      }
    }
  }
}

TEST(PngDecoder, PremultipliesInEachFormAlike) {
  // Every alpha with every level, and a few pixels more than a whole number of fours.
  std::vector<uint8_t> samples;
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int level = 0; level < 256; ++level)
      samples.insert(samples.end(),
                     {uint8_t(level), uint8_t(255 - level), uint8_t(level * 7), uint8_t(alpha)});
  }
  samples.insert(samples.end(), {200, 100, 50, 128, 1, 2, 3, 254, 9, 8, 7, 255});
  Pixels plain(samples.size() / 4), best(plain.size());
  PremultiplyRgbaPlain(samples.data(), plain);
  PremultiplyRgba(samples.data(), best);
  EXPECT_EQ(plain[1 * 256 + 255], 0x01000000u);
  EXPECT_EQ(plain.back(), 0xFF090807u);
  EXPECT_TRUE(plain == best);
}

TEST(PngDecoder, AppliesGamma) {
  const auto linear = [](png_structp png, png_infop info) { png_set_gAMA_fixed(png, info, 100000); };
  // (64 / 256) ^ (1 / 2.2) x 255 = 135.8
  EXPECT_EQ(Read<PngDecoder>(WritePng(
                {1, 1, 2, 8}, [](int, int) { return 64; }, linear)),
            Pixels{0xFF878787});
}

TEST(PngDecoder, KeepsWhatCameBeforeDamageAndRefusesHugeSizes) {
  const auto smallChunks = [](png_structp png, png_infop) { png_set_compression_buffer_size(png, 256); };
  ImageFile file = WritePng({64, 64, 6, 8}, Mottled, smallChunks);
  const Pixels whole = Read<PngDecoder>(file);
  file[file.size() / 2] ^= 1;
  const Pixels part = Read<PngDecoder>(file);
  ASSERT_EQ(part.size(), whole.size());
  EXPECT_TRUE(std::equal(part.begin(), part.begin() + 64 * 8, whole.begin()));
  EXPECT_EQ(std::count(part.end() - 64 * 8, part.end(), 0u), 64 * 8);

  EXPECT_EQ(Read<PngDecoder>(WritePng({2879, 1, 0, 1}, Mottled)).size(), 2879u);
  EXPECT_EQ(Read<PngDecoder>(WritePng({2880, 1, 0, 1}, Mottled)).size(), 0u);
}

TEST(GifDecoder, AgreesWithGiflib) {
  for (const int colors : {2, 16, 256}) {
    for (const bool interlaced : {false, true}) {
      const ImageFile file = WriteGif({301, 99, 0, 0, 301, 99, colors, interlaced},
                                      [=](int x, int y) { return Mottled(x, y) % colors; });
      EXPECT_TRUE(Read<GifDecoder>(file) == ReadWithGiflib(file)) << colors << " " << interlaced;
    }
  }
  // Strings that grow far longer than a row, and so run on across many of them.
  const ImageFile flat = WriteGif({7, 900, 0, 0, 7, 900, 4}, [](int x, int y) { return (x + y) / 600; });
  EXPECT_TRUE(Read<GifDecoder>(flat) == ReadWithGiflib(flat));
}

TEST(GifDecoder, PlacesAndClipsTheImageOnItsBackground) {
  ImageFile file = WriteGif({3, 2, 1, 1, 3, 2, 4, false, 3}, [](int x, int) { return 2 + x % 2; });
  constexpr uint32_t kGround = 0xFF01FE07;
  EXPECT_EQ(Read<GifDecoder>(file), (Pixels{kGround, kGround, kGround, kGround, 0xFF02FD07, 0}));
  std::fill_n(&file[6], 4, 0xFF);
  EXPECT_EQ(Read<GifDecoder>(file), Pixels());
}

TEST(GifDecoder, GoesOnWithAFullTableAndKeepsTheRowsOfACutFile) {
  // 5000 literals of index 0 with never a clear code, each as wide as the table then demands.
  std::vector<uint8_t> codes;
  for (int i = 0, bit = 0; i < 5000; ++i) {
    bit += std::min<int>(std::bit_width(5u + i), 12);
    codes.resize((bit + 7) / 8);
  }
  ImageFile file = WriteGif({100, 50, 0, 0, 100, 50, 4}, Mottled);
  file.resize(std::find(file.begin(), file.end(), 0x2C) - file.begin() + 11);
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i % 255 == 0) file.push_back(255);
    file.push_back(codes[i]);
  }
  EXPECT_TRUE(Read<GifDecoder>(file) == Pixels(5000, 0xFF00FF07));

  file.resize(file.size() / 2);
  const Pixels part = Read<GifDecoder>(file);
  ASSERT_EQ(part.size(), 5000u);
  EXPECT_EQ(part.front(), 0xFF00FF07);
  EXPECT_EQ(part.back(), 0xFF01FE07);
}

TEST(GifDecoder, TakesACodeBeyondTheTableForTheNextOne) {
  ImageFile file = WriteGif({3, 1, 0, 0, 3, 1, 4}, Mottled);
  file.resize(std::find(file.begin(), file.end(), 0x2C) - file.begin() + 11);
  // Clear, 0, 7 while the table ends at 5, and the end, in three bits each.
  file.insert(file.end(), {2, 0xC4, 0x0B, 0});
  EXPECT_EQ(Read<GifDecoder>(file), Pixels(3, 0xFF00FF07));
}

// 0 when the image is refused.
uint32_t FirstPixel(JpegDecoder& decoder) {
  BitmapBuffer bitmap;
  return decoder.DecodeInto(bitmap) ? PixelsOf(bitmap).at(0) : 0;
}

ImageFile Joined(ImageFile first, const ImageFile& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(JpegDecoder, ReadsEachColorSpaceAndEachWayOfStoringAnImage) {
  const ImageFile gray = WriteJpeg(JCS_GRAYSCALE, {100});
  const std::pair<ImageFile, uint32_t> cases[] = {
      {gray, 0xFF646464},
      {WriteJpeg(JCS_RGB, {254, 0, 0}), 0xFFFE0000},
      {WriteJpeg(JCS_CMYK, {200, 100, 0, 200}), 0xFF00379B},
      {Joined({0xFF, 0xD9, 0xFF, 0xD8}, gray), 0xFF646464},
      {Joined(WriteJpeg(JCS_GRAYSCALE, {0}, JpegStream::TablesOnly),
              WriteJpeg(JCS_GRAYSCALE, {9}, JpegStream::ImageOnly)),
       0xFF090909},
      {ImageFile(gray.begin(), gray.end() - 20), 0xFF646464},
      {ImageFile(gray.begin(), gray.begin() + 100), 0},
  };
  for (const auto& [file, expected] : cases) {
    JpegDecoder decoder;
    EXPECT_EQ(decoder.Open(file) ? FirstPixel(decoder) : 0, expected);
  }
}

TEST(JpegDecoder, SharedTablesOutlastABrokenImage) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.Open(WriteJpeg(JCS_GRAYSCALE, {0}, JpegStream::TablesOnly)));
  const ImageFile broken = {1, 2, 3}, image = WriteJpeg(JCS_GRAYSCALE, {200}, JpegStream::ImageOnly);
  for (int round = 0; round < 2; ++round) {
    decoder.SetSource(broken);
    EXPECT_EQ(FirstPixel(decoder), 0u);
    decoder.SetSource(image);
    EXPECT_EQ(FirstPixel(decoder), 0xFFC8C8C8);
  }
}

}  // namespace
}  // namespace lirra
