// The input is chunks, each a byte with its length, its type and its data. The checksums are added here, or
// no mutation would get past them.

#include <zlib.h>

#include <vector>

#include "bitmap/codecs/png_decoder.h"
#include "render/raster/bitmap_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto appendWord = [&](uint64_t word) {
    for (const int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(word >> shift));
  };
  for (lirra::ByteReader input({data, size}); input.Ok();) {
    const size_t length = input.ReadU8();
    const auto chunk = input.ReadBytes(4 + length);
    appendWord(length);
    file.insert(file.end(), chunk.begin(), chunk.end());
    appendWord(crc32_z(0, chunk.data(), chunk.size()));
  }

  lirra::PngDecoder decoder(file);
  lirra::BitmapBuffer bitmap;
  if (decoder.ReadHeader()) decoder.Decode(bitmap);
  return 0;
}
