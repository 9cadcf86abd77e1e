// Maps each pixel's straight red, green, blue and alpha through four rows of four factors and an offset. The
// matrix alone decides which of three kinds of arithmetic does it, and they round differently.
#pragma once

#include <array>

#include "bitmap/filters/filter_job.h"

namespace lirra {

struct ColorMatrixFilter {
  using Coefficients = std::array<float, 20>;
  static constexpr Coefficients kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

  bool operator==(const ColorMatrixFilter&) const = default;
  Rect OutputRect(const Rect& input, const FilterSpace&) const { return input; }
  bool Apply(const FilterJob& job) const;

  Coefficients matrix = kIdentity;
};

}  // namespace lirra
