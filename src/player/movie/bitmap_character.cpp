// The pixels of bitmap characters, decoded from their tags when they are first needed.

#include <algorithm>
#include <vector>

#include "bitmap/codecs/gif_decoder.h"
#include "bitmap/codecs/jpeg_decoder.h"
#include "bitmap/codecs/png_decoder.h"
#include "player/loading/inflater.h"
#include "player/loading/sniff.h"
#include "player/movie/character_record.h"
#include "player/movie/movie.h"
#include "player/movie/movie_stream.h"
#include "render/raster/bitmap_buffer.h"

namespace lirra {
namespace {

// Pixels that the data does not reach stay zero.
void DecodeZlibBitmap(MovieStream stream, bool withAlpha, BitmapBuffer& bitmap) {
  const auto format = static_cast<BufferFormat>(stream.ReadU8());
  const int width = stream.ReadU16();
  const int height = stream.ReadU16();
  if (format > BufferFormat::Argb32) return;
  const size_t colorCount = format <= BufferFormat::Indexed8 ? stream.ReadU8() + 1 : 0;
  std::span<const uint8_t> input = stream.ReadBytes(stream.TagBytesLeft());
  Inflater inflater;

  std::vector<uint8_t> tableBytes(colorCount * (withAlpha ? 4 : 3));
  if (inflater.Inflate(input, tableBytes) < tableBytes.size()) return;
  std::vector<Pixel> colorTable(colorCount);
  MovieStream table(tableBytes);
  for (Pixel& color : colorTable) color = table.ReadColor(withAlpha).ToPixel();

  if (!bitmap.Create(format, width, height, colorTable)) return;
  bitmap.SetHasAlpha(withAlpha);
  const std::span<uint8_t> pixels(bitmap.Row(0), bitmap.RowBytes() * height);
  const size_t written = inflater.Inflate(input, pixels);
  BitmapBuffer::SwapByteOrder(pixels.first(std::min(pixels.size(), (written + 3) & ~size_t{3})), format);
}

// The colors are stored already multiplied by the alpha, which lossy coding may have made them exceed.
void ApplyAlphaPlane(std::span<const uint8_t> input, BitmapBuffer& bitmap) {
  Inflater inflater;
  std::vector<uint8_t> plane(bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const size_t count = inflater.Inflate(input, plane);
    auto* row = reinterpret_cast<Pixel*>(bitmap.Row(y));
    for (size_t x = 0; x < count; ++x) {
      const int alpha = plane[x];
      row[x] = MakePixel(std::min(RedOf(row[x]), alpha), std::min(GreenOf(row[x]), alpha),
                         std::min(BlueOf(row[x]), alpha), alpha);
    }
  }
  bitmap.SetHasAlpha(true);
}

bool DecodeJpeg(std::span<const uint8_t> image, BitmapBuffer& bitmap) {
  JpegDecoder decoder;
  return decoder.Open(image) && decoder.DecodeInto(bitmap);
}

// The reason for a failure may be a lack of memory, so the pixels that nothing holds are let go before a
// second try.
template <typename Decode>
bool DecodeJpegTwice(Movie* movie, Decode decode) {
  if (decode()) return true;
  if (movie) movie->FreeIdleBitmaps();
  return decode();
}

template <class Decoder>
void DecodeImageFile(std::span<const uint8_t> image, BitmapBuffer& bitmap) {
  Decoder decoder(image);
  if (decoder.ReadHeader()) decoder.Decode(bitmap);
}

void DecodeImageBitmap(MovieStream stream, bool withAlpha, Movie* movie, BitmapBuffer& bitmap) {
  const int64_t length = withAlpha ? int64_t{stream.ReadU32()} : stream.TagBytesLeft();
  if (length > stream.TagBytesLeft()) return;
  const std::span<const uint8_t> image = stream.ReadBytes(length);
  if (Sniff::IsPng(image)) return DecodeImageFile<PngDecoder>(image, bitmap);
  if (Sniff::IsGif(image)) return DecodeImageFile<GifDecoder>(image, bitmap);

  if (!DecodeJpegTwice(movie, [&] { return DecodeJpeg(image, bitmap); })) return;
  if (withAlpha) ApplyAlphaPlane(stream.ReadBytes(stream.TagBytesLeft()), bitmap);
}

}  // namespace

BitmapBuffer* CharacterRecord::DecodeBitmap() {
  auto* character = As<BitmapCharacter>();
  if (!character) return nullptr;
  BitmapBuffer& bitmap = character->pixels;
  if (bitmap.HasPixels()) return &bitmap;

  Movie* movie = GetMovie();
  if (tagCode == TagCode::BitmapZlib || tagCode == TagCode::BitmapZlibAlpha) {
    DecodeZlibBitmap(MovieStream(body), tagCode == TagCode::BitmapZlibAlpha, bitmap);
  } else if (tagCode != TagCode::BitmapJpeg) {
    DecodeImageBitmap(MovieStream(body), tagCode == TagCode::BitmapImageAlpha, movie, bitmap);
  } else if (movie && movie->jpegTables) {
    JpegDecoder& tables = *movie->jpegTables;
    DecodeJpegTwice(movie, [&] {
      tables.SetSource(body.Bytes());
      return tables.DecodeInto(bitmap);
    });
  }
  return bitmap.HasPixels() ? &bitmap : nullptr;
}

}  // namespace lirra
