// The rasteriser's colours. A Pixel is premultiplied, with blue in bits 0-7, then green, red and alpha, which
// is also how 32-bit targets store it. A WidePixel gives each channel 16 bits, so that one multiplication
// scales all four and sums of samples have room to grow.
#pragma once

#include <cstdint>
#include <cstring>

namespace lirra {

using Pixel = uint32_t;
using WidePixel = uint64_t;

// Rows are painted in pieces of at most this many pixels, which keeps every scratch buffer on the stack.
inline constexpr int kMaxSpan = 224;

inline constexpr Pixel kOpaqueAlpha = 0xFF000000;
inline constexpr WidePixel kWideChannelMask = 0x00FF00FF00FF00FF;

constexpr int BlueOf(Pixel pixel) { return pixel & 0xFF; }
constexpr int GreenOf(Pixel pixel) { return (pixel >> 8) & 0xFF; }
constexpr int RedOf(Pixel pixel) { return (pixel >> 16) & 0xFF; }
constexpr int AlphaOf(Pixel pixel) { return static_cast<int>(pixel >> 24); }

constexpr Pixel MakePixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

constexpr Pixel Premultiply(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  const uint32_t scale = alpha + 1;
  return MakePixel(red * scale >> 8, green * scale >> 8, blue * scale >> 8, alpha);
}

// Multiplying a premultiplied channel by this and shifting right by 8 undoes the premultiplication.
constexpr uint32_t UnpremultiplyFactor(uint32_t alpha) { return alpha ? 0xFF00 / alpha : 0; }

// The lanes are, from the lowest, blue, red, green and alpha.
constexpr WidePixel Widen(Pixel pixel) { return (pixel | WidePixel{pixel} << 24) & kWideChannelMask; }
constexpr int WideAlphaOf(WidePixel wide) { return static_cast<int>(wide >> 48); }

// Divides each lane by 2^shift and keeps its low byte.
constexpr Pixel Narrow(WidePixel wide, int shift = 0) {
  wide = (wide >> shift) & kWideChannelMask;
  return static_cast<Pixel>(wide | wide >> 24);
}

constexpr WidePixel WideOver(WidePixel source, WidePixel backdrop) {
  const WidePixel showing = (backdrop * (256 - WideAlphaOf(source))) >> 8 & kWideChannelMask;
  return (source + showing) & kWideChannelMask;
}

constexpr Pixel AlphaOver(Pixel source, Pixel backdrop) {
  return Narrow(WideOver(Widen(source), Widen(backdrop)));
}

constexpr uint16_t PackRgb555(Pixel pixel) {
  return static_cast<uint16_t>((RedOf(pixel) >> 3) << 10 | (GreenOf(pixel) >> 3) << 5 | BlueOf(pixel) >> 3);
}

constexpr uint16_t PackRgb565(Pixel pixel) {
  return static_cast<uint16_t>((RedOf(pixel) >> 3) << 11 | (GreenOf(pixel) >> 2) << 5 | BlueOf(pixel) >> 3);
}

// Widening fills the new bits with ones, except that black stays black.
constexpr uint32_t Expand5Bits(uint32_t value) { return value ? value << 3 | 7 : 0; }
constexpr uint32_t Expand6Bits(uint32_t value) { return value ? value << 2 | 3 : 0; }

constexpr Pixel ExpandRgb555(uint16_t word) {
  return MakePixel(Expand5Bits(word >> 10 & 31), Expand5Bits(word >> 5 & 31), Expand5Bits(word & 31));
}

constexpr Pixel ExpandRgb565(uint16_t word) {
  return MakePixel(Expand5Bits(word >> 11), Expand6Bits(word >> 5 & 63), Expand5Bits(word & 31));
}

// Element x of a row of 16- or 32-bit pixels.
template <typename Word>
Word LoadFromRow(const uint8_t* row, size_t x) {
  Word word;
  std::memcpy(&word, row + x * sizeof word, sizeof word);
  return word;
}

template <typename Word>
void StoreInRow(uint8_t* row, size_t x, Word word) {
  std::memcpy(row + x * sizeof word, &word, sizeof word);
}

// Index x of a row with 1, 2, 4 or 8 bits to a pixel. The leftmost pixel of a byte is in its top bits.
constexpr int LoadIndex(const uint8_t* row, size_t x, int bits) {
  const size_t bit = x * bits;
  return row[bit >> 3] >> (8 - bits - (bit & 7)) & ((1 << bits) - 1);
}

constexpr void StoreIndex(uint8_t* row, size_t x, int bits, int index) {
  const size_t bit = x * bits;
  const int shift = 8 - bits - static_cast<int>(bit & 7);
  const int mask = ((1 << bits) - 1) << shift;
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | (index << shift & mask));
}

}  // namespace lirra
