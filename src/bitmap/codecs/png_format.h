// What the samples of a PNG image mean: its color type and depth, with its palette, transparency and gamma.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace lirra {

// Rows of 8-bit red, green, blue and alpha to premultiplied pixels, in the plain form and the best one.
void PremultiplyRgbaPlain(const uint8_t* samples, std::span<uint32_t> pixels);
void PremultiplyRgba(const uint8_t* samples, std::span<uint32_t> pixels);

class PngFormat {
 public:
  // Each is false for contents that the format does not allow.
  bool SetLayout(int colorType, int depth);
  bool ReadPalette(std::span<const uint8_t> chunk);
  bool ReadTransparency(std::span<const uint8_t> chunk);
  bool ReadGamma(std::span<const uint8_t> chunk);
  // After the last of them.
  bool Finish();

  bool HasAlpha() const { return hasAlpha_; }
  int BitsPerPixel() const { return depth_ * channels_; }
  // From an unfiltered row to premultiplied pixels.
  void ConvertRow(const uint8_t* row, std::span<uint32_t> pixels) const;

 private:
  enum class ColorType { Gray = 0, Rgb = 2, Indexed = 3, GrayAlpha = 4, Rgba = 6 };

  bool HasGamma() const { return gamma_.back() != 0; }
  uint32_t GrayLevel(uint32_t sample) const;
  uint32_t Corrected(uint32_t color) const;
  void LookUpRow(const uint8_t* row, std::span<uint32_t> pixels) const;

  ColorType type_ = ColorType::Gray;
  int depth_ = 0;
  int channels_ = 0;
  bool hasAlpha_ = false;
  bool hasPalette_ = false;
  std::optional<uint32_t> transparentColor_;
  std::array<uint8_t, 256> gamma_{};
  std::array<uint32_t, 256> palette_{};  // Once finished, the pixel for each sample of a one-channel image.
};

}  // namespace lirra
