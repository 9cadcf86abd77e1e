// The colours of an indexed target, with a table that finds the entry nearest to any 12-bit colour. Building
// that table is dear, so equal palettes are shared for as long as anyone holds one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/pixels/pixel_format.h"
#include "render/raster/pixel.h"

namespace lirra {

class Palette {
 public:
  static constexpr size_t kMaxColors = 256;

  // Alpha does not tell palettes apart.
  static std::shared_ptr<const Palette> FindOrAdd(std::span<const Pixel> colors);
  // What a bitmap of this format shows when it has no palette of its own.
  static std::shared_ptr<const Palette> DefaultFor(PixelFormat format);
  static std::vector<Pixel> BuildColorCube();

  Pixel Color(int index) const { return colors_[index]; }
  uint8_t NearestIndex(Pixel color) const {
    return inverse_[(RedOf(color) >> 4) << 8 | (GreenOf(color) >> 4) << 4 | BlueOf(color) >> 4];
  }

 private:
  static constexpr int kCells = 4096;

  explicit Palette(std::span<const Pixel> colors);

  bool HasColors(std::span<const Pixel> colors) const;
  void BuildInverseLookup();

  size_t count_;
  std::array<Pixel, kMaxColors> colors_{};
  std::array<uint8_t, kCells> inverse_{};
};

// The sum of the differences in red, green and blue.
int ColorDistance(Pixel a, Pixel b);

}  // namespace lirra
