// The color codes of the second version of screen video: one byte for an entry of the palette, or two, with
// the top bit set, for a 15-bit color.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lirra {

class ScreenPalette {
 public:
  static constexpr int kEntries = 128;

  ScreenPalette();

  // Red, green and blue for every entry; any other length is ignored.
  void Load(std::span<const uint8_t> bytes);
  // Into blue, green and red bytes. Nothing is written when the codes could not possibly fit.
  void Expand(std::span<const uint8_t> codes, std::span<uint8_t> pixels) const;

 private:
  std::array<uint32_t, kEntries> colors_;
};

}  // namespace lirra
