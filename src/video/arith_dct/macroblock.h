// A macroblock is 16 x 16 pixels: four luma blocks in reading order, then one block each of U and V.
#pragma once

#include <array>
#include <cstdint>

namespace lirra::ArithDct {

inline constexpr int kLumaBlocks = 4;
inline constexpr int kBlocks = 6;

enum class MacroblockMode : uint8_t {
  InterNoMv,
  Intra,
  InterDeltaMv,
  InterNearestMv,
  InterNearMv,
  GoldenNoMv,
  GoldenDeltaMv,
  InterFourMv,
  GoldenNearestMv,
  GoldenNearMv,
};
inline constexpr int kModes = 10;

enum class Reference : uint8_t { None, Previous, Golden };

constexpr Reference ReferenceOf(MacroblockMode mode) {
  using enum MacroblockMode;
  if (mode == Intra) return Reference::None;
  const bool golden =
      mode == GoldenNoMv || mode == GoldenDeltaMv || mode == GoldenNearestMv || mode == GoldenNearMv;
  return golden ? Reference::Golden : Reference::Previous;
}

// In quarters of a luma pixel, which are eighths of a chroma pixel.
struct MotionVector {
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const MotionVector&) const = default;
};

struct Macroblock {
  Reference reference = Reference::None;
  std::array<MotionVector, kBlocks> vectors{};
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

}  // namespace lirra::ArithDct
