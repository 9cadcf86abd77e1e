// How the edges of glyphs are moved onto the pixel grid. The values are those of movie files.
#pragma once

#include <cstdint>

namespace lirra {

// SubPixel fits upright edges to thirds of a pixel.
enum class GridFit : uint8_t { None = 0, Pixel = 1, SubPixel = 2, NotSet = 7 };

}  // namespace lirra
