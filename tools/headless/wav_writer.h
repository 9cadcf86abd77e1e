// Writes sound as a WAV file in the mixer's format: 44.1 kHz, 16 bits, stereo.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lirra {

// `samples` alternate left and right.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples);

}  // namespace lirra
