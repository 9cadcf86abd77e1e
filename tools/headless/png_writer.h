// Writes a picture as a PNG file: 8-bit RGB, no filtering, one data chunk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lirra {

// `pixels` are 0xAARRGGBB, top row first; their alpha is dropped. Empty when there is no picture.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint32_t> pixels);

}  // namespace lirra
