// A ColorTransform in the form that is applied to spans of premultiplied pixels.
#pragma once

#include <array>
#include <cstdint>

#include "render/raster/color_transform.h"
#include "render/raster/pixel.h"

namespace lirra {

class ColorTransformTable {
 public:
  enum class Mode : uint8_t {
    Plain,            // Channels are mapped as they are, which is right for opaque pixels.
    Unpremultiplied,  // Colour is divided by alpha, mapped and multiplied by the new alpha.
    AlphaScale,       // All four channels are scaled by the alpha multiplier.
  };

  ColorTransformTable(const ColorTransform& transform, Mode mode);

  void Apply(Pixel* pixels, int count) const;

 private:
  using Map = std::array<uint8_t, 256>;

  Pixel MapUnpremultiplied(Pixel pixel) const;

  Mode mode_;
  int alphaMultiplier_;
  Map red_{};
  Map green_{};
  Map blue_{};
  Map alpha_{};
};

}  // namespace lirra
