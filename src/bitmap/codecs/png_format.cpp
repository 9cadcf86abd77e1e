#include "bitmap/codecs/png_format.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/bytes/byte_reader.h"

namespace lirra {
namespace {

constexpr uint32_t kPngColorBits = 0xFFFFFF;
constexpr uint32_t kGrayToColor = 0x010101;

constexpr uint32_t PngColor(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// Truncates, so a translucent color comes out up to a step darker than it should.
constexpr uint32_t PngPremultiplied(uint32_t color) {
  const uint32_t alpha = color >> 24;
  const uint32_t scale = alpha + (alpha == 255);
  return alpha << 24 | ((color & 0xFF00FF) * scale >> 8 & 0xFF00FF) |
         ((color & 0xFF00) * scale >> 8 & 0xFF00);
}

}  // namespace

void PremultiplyRgbaPlain(const uint8_t* samples, std::span<uint32_t> pixels) {
  for (uint32_t& pixel : pixels) {
    pixel = PngPremultiplied(PngColor(samples[3], samples[0], samples[1], samples[2]));
    samples += 4;
  }
}

#ifndef __SSE2__
void PremultiplyRgba(const uint8_t* samples, std::span<uint32_t> pixels) {
  PremultiplyRgbaPlain(samples, pixels);
}
#endif

bool PngFormat::SetLayout(int colorType, int depth) {
  type_ = static_cast<ColorType>(colorType);
  depth_ = depth;
  hasAlpha_ = type_ == ColorType::GrayAlpha || type_ == ColorType::Rgba;
  switch (type_) {
    case ColorType::Gray:
    case ColorType::Indexed: channels_ = 1; break;
    case ColorType::GrayAlpha: channels_ = 2; break;
    case ColorType::Rgb: channels_ = 3; break;
    case ColorType::Rgba: channels_ = 4; break;
    default: return false;
  }
  return std::has_single_bit(static_cast<unsigned>(depth)) && depth >= (channels_ == 1 ? 1 : 8) &&
         depth <= (type_ == ColorType::Indexed ? 8 : 16);
}

bool PngFormat::ReadPalette(std::span<const uint8_t> chunk) {
  if (chunk.size() % 3 != 0 || chunk.size() > 3 * palette_.size()) return false;
  hasPalette_ = true;
  palette_ = {};
  for (size_t i = 0; i < chunk.size(); i += 3)
    palette_[i / 3] = PngColor(255, chunk[i], chunk[i + 1], chunk[i + 2]);
  return true;
}

bool PngFormat::ReadTransparency(std::span<const uint8_t> chunk) {
  hasAlpha_ = true;
  if (type_ == ColorType::Indexed) {
    if (chunk.size() > palette_.size()) return false;
    for (size_t i = 0; i < chunk.size(); ++i)
      palette_[i] = uint32_t{chunk[i]} << 24 | (palette_[i] & kPngColorBits);
  } else if (type_ == ColorType::Gray) {
    if (chunk.size() != 2) return false;
    const uint32_t sample = ByteReader(chunk).ReadU16Be();
    const uint32_t level = GrayLevel(depth_ == 16 ? sample >> 8 : depth_ == 1 ? sample != 0 : sample);
    transparentColor_ = level * kGrayToColor & kPngColorBits;
  } else if (type_ == ColorType::Rgb) {
    if (chunk.size() != 6) return false;
    const size_t kept = depth_ == 16 ? 0 : 1;
    transparentColor_ = PngColor(0, chunk[kept], chunk[2 + kept], chunk[4 + kept]);
  }
  return true;
}

bool PngFormat::ReadGamma(std::span<const uint8_t> chunk) {
  constexpr double kDisplayGamma = 2.2;
  if (chunk.size() != 4) return false;
  const double exponent = 1 / (ByteReader(chunk).ReadU32Be() * 0.00001 * kDisplayGamma);
  for (size_t level = 0; level < gamma_.size(); ++level) {
    gamma_[level] = static_cast<uint8_t>(std::pow(static_cast<double>(level) / 256, exponent) * 255);
  }
  return true;
}

bool PngFormat::Finish() {
  for (uint32_t sample = 0; sample < palette_.size(); ++sample) {
    if (type_ == ColorType::Gray)
      palette_[sample] = PngColor(255, 0, 0, 0) | GrayLevel(sample) * kGrayToColor;
    palette_[sample] = PngPremultiplied(Corrected(palette_[sample]));
  }
  return type_ != ColorType::Indexed || hasPalette_;
}

uint32_t PngFormat::GrayLevel(uint32_t sample) const {
  return sample * (255 / ((1u << std::min(depth_, 8)) - 1));
}

uint32_t PngFormat::Corrected(uint32_t color) const {
  if ((color & kPngColorBits) == transparentColor_) return 0;
  if (!HasGamma()) return color;
  return PngColor(color >> 24, gamma_[color >> 16 & 255], gamma_[color >> 8 & 255], gamma_[color & 255]);
}

void PngFormat::ConvertRow(const uint8_t* row, std::span<uint32_t> pixels) const {
  if (channels_ == 1) return LookUpRow(row, pixels);

  // Of 16-bit samples only the high bytes count.
  const int sample = depth_ / 8;
  const int step = sample * channels_;
  const bool corrected = transparentColor_ || HasGamma();
  if (type_ == ColorType::Rgba && sample == 1 && !corrected) return PremultiplyRgba(row, pixels);
  // One pass over the row, with the checks that hold for all of it taken out of the loop.
  const auto convert = [&](auto colorAt, auto premultiplied) {
    const auto run = [&](auto correct) {
      for (uint32_t& pixel : pixels) {
        pixel = premultiplied(correct(colorAt(row)));
        row += step;
      }
    };
    if (corrected) return run([this](uint32_t color) { return Corrected(color); });
    run([](uint32_t color) { return color; });
  };
  const auto same = [](uint32_t color) { return color; };
  const auto premultiplied = [](uint32_t color) { return PngPremultiplied(color); };
  if (type_ == ColorType::GrayAlpha) {
    convert([=](const uint8_t* p) { return PngColor(p[sample], p[0], p[0], p[0]); }, premultiplied);
  } else if (type_ == ColorType::Rgb) {
    convert([=](const uint8_t* p) { return PngColor(255, p[0], p[sample], p[2 * sample]); }, same);
  } else {
    convert([=](const uint8_t* p) { return PngColor(p[3 * sample], p[0], p[sample], p[2 * sample]); },
            premultiplied);
  }
}

void PngFormat::LookUpRow(const uint8_t* row, std::span<uint32_t> pixels) const {
  const int bits = std::min(depth_, 8);
  const size_t depth = depth_;
  size_t position = 0;
  for (uint32_t& pixel : pixels) {
    pixel = palette_[row[position / 8] >> (8 - bits - position % 8) & ((1 << bits) - 1)];
    position += depth;
  }
}

}  // namespace lirra
