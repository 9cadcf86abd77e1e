// The vocabulary that both DCT codecs share. A macroblock is 16 x 16 pixels: four luma blocks in reading
// order, then one block each of U and V.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace lirra {
namespace Yuv {

inline constexpr int kBlockSize = 8;
inline constexpr int kMacroblockSize = 16;
inline constexpr int kLumaBlocks = 4;
inline constexpr int kBlocks = 6;
inline constexpr int kCoefficients = 64;

// The raster position of each index of the zig-zag order.
inline constexpr std::array<uint8_t, kCoefficients> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr uint8_t ClampSample(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

constexpr int MacroblocksFor(int pixels) { return (pixels + kMacroblockSize - 1) / kMacroblockSize; }

// In the fraction of a pixel that the codec counts in.
struct MotionVector {
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const MotionVector&) const = default;
};

// In pixels of the block's own plane.
struct BlockPlace {
  int plane;
  int x;
  int y;

  static constexpr BlockPlace Of(int block, int row, int column) {
    if (block >= kLumaBlocks) return {block - kLumaBlocks + 1, 8 * column, 8 * row};
    return {0, 16 * column + 8 * (block % 2), 16 * row + 8 * (block / 2)};
  }
};

}  // namespace Yuv

namespace ArithDct {
using namespace Yuv;
}
namespace H263 {
using namespace Yuv;
}

}  // namespace lirra
