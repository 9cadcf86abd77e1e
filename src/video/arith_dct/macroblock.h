// What a macroblock is predicted from. Vectors are in quarters of a luma pixel, or eighths of a chroma pixel.
#pragma once

#include <array>
#include <cstdint>

#include "video/yuv/block.h"

namespace lirra::ArithDct {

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

struct Macroblock {
  Reference reference = Reference::None;
  std::array<MotionVector, kBlocks> vectors{};
};

}  // namespace lirra::ArithDct
