#pragma once

#include "bitmap/filters/box_blur.h"

namespace lirra {

struct BlurFilter : BlurAmount {
  bool operator==(const BlurFilter&) const = default;
  Rect OutputRect(const Rect& input, const FilterSpace& space) const;
  bool Apply(const FilterJob& job) const;
};

}  // namespace lirra
