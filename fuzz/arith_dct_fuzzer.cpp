// The input is a post-processing setting, then frames, each after a byte with its length.

#include <cstdint>

#include "foundation/bytes/byte_reader.h"
#include "video/arith_dct/arith_dct_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMostPixels = 256 * 256;  // Larger pictures only slow the search.
  lirra::ByteReader input({data, size});
  lirra::ArithDctDecoder decoder;
  decoder.SetPostProcessing(input.ReadU8() % 8);
  while (input.Ok()) {
    const auto frame = input.ReadBytes(input.ReadU8());
    const auto coded = decoder.ParseHeader(frame);
    if (coded && coded->width * coded->height > kMostPixels) break;
    if (coded) decoder.Decode(frame, *coded);
  }
  return 0;
}
