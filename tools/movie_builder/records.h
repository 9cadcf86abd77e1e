// The small values that tags are made of. Positions and lengths are in pixels and are rounded to twips only
// when written. Default arguments and designated initializers keep fixtures short.
#pragma once

#include <cstdint>
#include <vector>

namespace lirra::build {

using Bytes = std::vector<uint8_t>;
// Names a character within its movie.
using Id = uint16_t;

inline constexpr int kTwipsPerPixel = 20;

int32_t Twips(double pixels);

struct Color {
  constexpr Color(uint32_t rgb = 0, uint8_t opacity = 255)
      : red(rgb >> 16), green(rgb >> 8), blue(rgb), alpha(opacity) {}

  uint8_t red, green, blue, alpha;
};

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// x' = a x + c y + tx, y' = b x + d y + ty
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

inline Matrix At(double x, double y) { return {.tx = x, .ty = y}; }
inline Matrix Scaled(double xScale, double yScale, double x = 0, double y = 0) {
  return {xScale, 0, 0, yScale, x, y};
}
Matrix Rotated(double degrees, double x = 0, double y = 0);

struct ColorTransform {
  double redScale = 1, greenScale = 1, blueScale = 1, alphaScale = 1;
  int redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};

}  // namespace lirra::build
