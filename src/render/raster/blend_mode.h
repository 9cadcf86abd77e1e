// How an object is combined with what lies below it. The codes are those of the movie format, which may
// also hold codes that have no name: they composite like Normal.
#pragma once

#include <cstdint>

namespace lirra {

enum class BlendMode : uint8_t {
  Opaque = 0,
  Normal = 1,
  Layer = 2,  // Source over, but the content is first composited into a group.
  Multiply = 3,
  Screen = 4,
  Lighten = 5,
  Darken = 6,
  Difference = 7,
  Add = 8,
  Subtract = 9,
  Invert = 10,
  Alpha = 11,
  Erase = 12,
  Overlay = 13,
  HardLight = 14,
};

}  // namespace lirra
