// The alphabet in which coefficients are sent, whichever entropy code carries it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "video/arith_dct/coefficient_model.h"

namespace lirra::ArithDct {

// The tokens 0 to 4 stand for themselves; the six categories after them take extra bits.
inline constexpr int kFirstCategory = 5;
inline constexpr int kEndOfBlock = 11;

struct TokenCategory {
  int lowest;
  int extraBits;
  Probability probabilities[11];
};

inline constexpr TokenCategory kTokenCategories[] = {
    {5, 1, {159}},
    {7, 2, {165, 145}},
    {11, 3, {173, 148, 140}},
    {19, 4, {176, 155, 140, 135}},
    {35, 5, {180, 157, 141, 134, 130}},
    {67, 11, {254, 254, 243, 230, 196, 177, 153, 140, 133, 130, 129}},
};

inline constexpr int kLongRun = 9;
inline constexpr int kLongRunBits = 6;

inline constexpr auto kBandAt = [] {
  std::array<uint8_t, kCoefficients> bands{};
  for (const int start : {2, 5, 11, 22, 37}) {
    for (int position = start; position < kCoefficients; ++position) ++bands[position];
  }
  return bands;
}();

constexpr int ContextAfter(int magnitude) { return std::min(magnitude, kTokenContexts - 1); }

// Quantized coefficients in raster order. Readers expect it to be all zero.
struct alignas(16) CoefficientBlock : std::array<int16_t, kCoefficients> {};

}  // namespace lirra::ArithDct
