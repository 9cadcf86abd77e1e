#include "movie_builder/records.h"

#include <cmath>
#include <numbers>

namespace lirra::build {

int32_t Twips(double pixels) { return static_cast<int32_t>(std::lround(pixels * kTwipsPerPixel)); }

Matrix Rotated(double degrees, double x, double y) {
  const double angle = degrees * std::numbers::pi / 180;
  return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), x, y};
}

}  // namespace lirra::build
