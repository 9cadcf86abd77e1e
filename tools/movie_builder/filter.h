// The filters that a placement or a button record can carry.
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "movie_builder/styles.h"

namespace lirra::build {

struct Blur {
  double blurX = 4, blurY = 4;
  int passes = 1;
};

// The shadows, glows and bevels differ only in which of these fields their records hold.
struct Effect {
  enum class Type : uint8_t { DropShadow = 0, Glow = 2, Bevel = 3, GradientGlow = 4, GradientBevel = 7 };

  Type type = Type::DropShadow;
  Color color;        // of a bevel, the highlight
  Color shadowColor;  // of a bevel
  std::vector<GradientStop> stops;
  double blurX = 4, blurY = 4;
  double degrees = 45;
  double distance = 4;
  double strength = 1;
  int passes = 1;
  bool inner = false;
  bool knockout = false;
  bool showsObject = true;
  bool full = false;
};

struct Convolution {
  int columns = 3, rows = 3;
  std::vector<double> weights;
  double divisor = 1;
  double bias = 0;
  Color outside = {0, 0};
  bool clamps = true;
  bool preservesAlpha = true;
};

struct ColorMatrix {
  std::array<double, 20> rows;
};

using Filter = std::variant<Blur, Effect, Convolution, ColorMatrix>;

void WriteFilters(Writer& out, const std::vector<Filter>& filters);

}  // namespace lirra::build
