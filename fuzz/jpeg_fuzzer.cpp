// The input serves as an image, and then as one that relies on the tables of the first.

#include "bitmap/codecs/jpeg_decoder.h"
#include "render/raster/bitmap_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::JpegDecoder decoder;
  lirra::BitmapBuffer bitmap;
  if (decoder.Open({data, size})) decoder.DecodeInto(bitmap);
  decoder.SetSource({data + size / 2, size - size / 2});
  decoder.DecodeInto(bitmap);
  return 0;
}
