#pragma once

#include <cstdint>

namespace lirra {

// As movies number them. Only a script can make a displacement map.
enum class FilterKind : uint8_t {
  DropShadow,
  Blur,
  Glow,
  Bevel,
  GradientGlow,
  Convolution,
  ColorMatrix,
  GradientBevel,
  DisplacementMap,
};

}  // namespace lirra
