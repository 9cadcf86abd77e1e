// A synthetic camera image: a textured ground that drifts, with a bright disc that crosses it.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace lirra {

// Rows of blue, green and red bytes, from the top.
inline std::vector<uint8_t> MovingScene(int width, int height, int frame) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double ground = std::sin((x + 1.5 * frame) / 9) * std::cos((y - 0.5 * frame) / 7);
      const bool inDisc = std::hypot(x - 3 * frame % width, y - height / 2) < height / 5.0;
      pixels.push_back(inDisc ? 30 : static_cast<uint8_t>(128 + 60 * ground));
      pixels.push_back(inDisc ? 200 : static_cast<uint8_t>(40 + 100 * y / height + 30 * ground));
      pixels.push_back(inDisc ? 250 : static_cast<uint8_t>(60 + 120 * x / width));
    }
  }
  return pixels;
}

}  // namespace lirra
