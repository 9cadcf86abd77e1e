#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "headless/headless_player.h"

namespace lirra {

// The mean difference of a channel between a part of the stage and rows of blue, green and red bytes.
inline double SceneDifference(const Picture& stage, std::span<const uint8_t> scene, int width, int left = 0) {
  double sum = 0;
  for (int at = 0; at < std::ssize(scene); ++at) {
    const uint32_t pixel = stage.At(left + at / 3 % width, at / 3 / width);
    sum += std::abs(static_cast<int>(pixel >> 8 * (at % 3) & 0xFF) - scene[at]);
  }
  return sum / static_cast<double>(scene.size());
}

}  // namespace lirra
