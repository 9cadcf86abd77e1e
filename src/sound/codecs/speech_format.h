// What the speech encoder and decoder must agree on. A block is 256 samples in 64 bytes: the energies of 23
// bands, then the coefficients of two transforms. How many bits each coefficient takes follows from the
// energies alone, so every rounding in that calculation is part of the format.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace lirra::SpeechCodec {

inline constexpr int kBlockSamples = 256;
inline constexpr int kBlockBytes = 64;
inline constexpr int kHalfSamples = kBlockSamples / 2;
inline constexpr int kCodedCoefficients = 124;
inline constexpr int kBitsPerHalf = 198;
inline constexpr int kMaxWidth = 6;

inline constexpr int kBandEnds[] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 21,  24, 28,
                                    32, 37, 43, 49, 56, 64, 73, 83, 95, 109, 124};

// Energies are in 2048ths of an octave of amplitude. Each band but the first is sent as a step from the last.
inline constexpr double kEnergyPerOctave = 2048;
inline constexpr int kFirstEnergies[64] = {
    3134,  5342,  6870,  7792,  8569,  9185,  9744,  10191, 10631, 11061, 11434, 11770, 12116,
    12513, 12925, 13300, 13674, 14027, 14352, 14716, 15117, 15477, 15824, 16157, 16513, 16804,
    17090, 17401, 17679, 17948, 18238, 18520, 18764, 19078, 19381, 19640, 19921, 20205, 20500,
    20813, 21162, 21465, 21794, 22137, 22453, 22756, 23067, 23350, 23636, 23926, 24227, 24521,
    24819, 25107, 25414, 25730, 26120, 26497, 26895, 27344, 27877, 28463, 29426, 31355};
inline constexpr int kEnergySteps[32] = {-11725, -9420, -7910, -6801, -5948, -5233, -4599, -4039,
                                         -3507,  -3030, -2596, -2170, -1774, -1383, -1016, -660,
                                         -329,   -1,    337,   696,   1085,  1512,  1962,  2433,
                                         2968,   3569,  4314,  5279,  6622,  8154,  10076, 12975};

constexpr std::span<const int> EnergyTable(size_t band) {
  return band == 0 ? std::span<const int>(kFirstEnergies) : kEnergySteps;
}

// The values that a coefficient of this width can take, ascending, relative to its band's amplitude.
std::span<const float> Codebook(int width);

template <typename T>
using PerCoefficient = std::array<T, kCodedCoefficients>;

// 1 / value as a 16-bit mantissa over 2^exponent, refined twice from a table, as the allocation rounds it.
struct FixedReciprocal {
  int mantissa = 0;
  int exponent = 0;
  bool operator==(const FixedReciprocal&) const = default;
};

constexpr FixedReciprocal Reciprocal(int16_t value) {
  constexpr int kSeeds[] = {32767, 30840, 29127, 27594, 26214, 24966, 23831, 22795, 21845,
                            20972, 20165, 19418, 18725, 18079, 17476, 16913, 16384};
  if (value == 0) return {};
  const int sign = value > 0 ? 1 : -1;
  int normalized = value * sign;
  int shifts = 0;
  for (; (normalized & 0x8000) == 0; normalized <<= 1) ++shifts;
  normalized >>= 1;
  const int first = kSeeds[(normalized - 0x3E00) >> 10];
  const int second = (((0x40004000 - first * normalized) >> 15) * first + 0x4000) >> 15;
  const int third = ((((0x20004000 - second * normalized) >> 15) * second + 0x2000) >> 14) * sign;
  return {std::clamp(third, -0x8000, 0x7FFF), 27 - (shifts - 1)};
}

// Widths that sum to kBitsPerHalf, or a little less.
PerCoefficient<int> AllocateBits(const PerCoefficient<int>& energies);

}  // namespace lirra::SpeechCodec
