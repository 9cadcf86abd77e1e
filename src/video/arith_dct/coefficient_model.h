// The probabilities by which coefficient tokens are read, and the order in which a block's coefficients come.
// Every frame may change them; a key frame determines all of them from its own data.
#pragma once

#include <array>
#include <cstdint>

#include "video/arith_dct/bool_decoder.h"

namespace lirra::ArithDct {

struct FrameHeader;

inline constexpr int kCoefficients = 64;
inline constexpr int kPlaneKinds = 2;  // Luma and chroma.
inline constexpr int kTokenContexts = 3;
inline constexpr int kBands = 6;

// One for each node of the token tree, and of the tree of zero runs with its six extra bits.
using TokenProbabilities = std::array<Probability, 11>;
using RunProbabilities = std::array<Probability, 14>;

// The raster position of each index of the zig-zag order.
inline constexpr std::array<uint8_t, kCoefficients> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

class CoefficientModel {
 public:
  void Update(BoolDecoder& bools, const FrameHeader& header);

  // Runs that begin early in the block have statistics of their own.
  static int RunSetAt(int position) { return position < 6 ? 0 : 1; }

  TokenProbabilities dc[kPlaneKinds]{};
  // By how many of the blocks to the left and above have a DC token other than zero.
  TokenProbabilities dcInContext[kPlaneKinds][kTokenContexts]{};
  // By the token before: zero, one or larger.
  TokenProbabilities ac[kPlaneKinds][kTokenContexts][kBands]{};
  std::array<RunProbabilities, 2> zeroRuns{};

  // By scan position: where the coefficient goes, and how much of the transform a block that ends there
  // needs.
  std::array<uint8_t, kCoefficients> rasterPosition{};
  std::array<uint8_t, kCoefficients> coefficientCount{};

 private:
  void UpdateScanOrder(BoolDecoder& bools, const FrameHeader& header);
  void DeriveDcContexts();

  std::array<uint8_t, kCoefficients> scanBands_{};
};

}  // namespace lirra::ArithDct
