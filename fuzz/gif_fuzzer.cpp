#include "bitmap/codecs/gif_decoder.h"
#include "render/raster/bitmap_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::GifDecoder decoder({data, size});
  lirra::BitmapBuffer bitmap;
  if (decoder.ReadHeader()) decoder.Decode(bitmap);
  return 0;
}
