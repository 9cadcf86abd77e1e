// What line layout needs to know about a font at one size.
#pragma once

#include <cstdint>

namespace lirra {

struct FontMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t averageWidth = 0;
};

}  // namespace lirra
