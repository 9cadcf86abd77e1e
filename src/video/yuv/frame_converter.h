// Turns decoded pictures into pixels. There are two formulas, whose colors differ by a step or two, and which
// one applies depends only on the codec and on what is asked for: never on the processor. Whatever lies
// outside the picture, or is asked for while there is none, is black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "video/yuv/decoded_frame_head.h"

namespace lirra {

// Rows of 0xAARRGGBB words, from the top.
struct ConvertTarget {
  uint8_t* pixels;
  int width;
  int height;
  ptrdiff_t rowBytes;
};

namespace FrameConverter {

enum class Format16 { Rgb555, Rgb565 };

// Writes only where target and picture overlap. With an alpha plane the pixels are premultiplied.
void ConvertFrame(const DecodedFrameHead& picture, const ConvertTarget& target);

// Positions are in whole pixels. These ignore the alpha plane.
void ConvertRow32(const DecodedFrameHead& picture, int x, int y, std::span<uint32_t> out);
uint32_t Pixel32(const DecodedFrameHead& picture, int x, int y);
void ConvertRow16(const DecodedFrameHead& picture, int x, int y, std::span<uint16_t> out, Format16 format);
uint16_t Pixel16(const DecodedFrameHead& picture, int x, int y, Format16 format);

// The fast formula over pairs of pixels that share their chroma, in its plain and its best form.
void ConvertPairsPlain(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int pairs);
void ConvertPairs(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* out, int pairs);

}  // namespace FrameConverter
}  // namespace lirra
