// The input is pictures, each after a byte with its length and without its two leading zero bytes.

#include <cstdint>
#include <vector>

#include "foundation/bytes/byte_reader.h"
#include "video/h263/h263_decoder.h"
#include "video/yuv/frame_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lirra::ByteReader input({data, size});
  lirra::H263Decoder decoder;
  while (input.Ok()) {
    const auto rest = input.ReadBytes(input.ReadU8());
    std::vector<uint8_t> picture(2 + rest.size());
    std::copy(rest.begin(), rest.end(), picture.begin() + 2);
    decoder.Decode(picture);
    const lirra::DecodedFrameHead& shown = decoder.Picture();
    lirra::FrameConverter::Pixel32(shown, shown.width - 1, shown.height - 1);
  }
  return 0;
}
