// The input is frames, each after two bytes with its length.

#include <cstdint>
#include <vector>

#include "foundation/bytes/byte_reader.h"
#include "video/screen/screen_block_grid.h"
#include "video/yuv/frame_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Smaller than many pictures and larger than others.
  constexpr int kWidth = 40, kHeight = 24;
  std::vector<uint8_t> pixels(4 * kWidth * kHeight);
  lirra::ByteReader input({data, size});
  lirra::ScreenBlockGrid grid;
  while (input.Ok()) {
    const auto bytes = input.ReadBytes(input.ReadU16Be());
    // A copy, so that a read past its end is noticed.
    if (grid.DecodeFrame(std::vector(bytes.begin(), bytes.end())))
      grid.Draw({pixels.data(), kWidth, kHeight, 4 * kWidth});
  }
  return 0;
}
